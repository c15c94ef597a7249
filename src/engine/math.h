#pragma once
// Small vector and colour types shared by every layer.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bg {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  // Cannot overshoot its ends: from x = 2 to x = 10, t = 0.25 gives 4, and t = 1.5 is cut to 1 and
  // gives 10.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }  // toward the viewer
};

// Colour with float channels in 0..1 (straight alpha).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Takes red from bits 16-23, green from 8-15 and blue from 0-7; higher bits are ignored, as
  // alpha comes in separately. 0xFF8000 gives r = 1, g = 128/255 (about 0.502), b = 0.
  static constexpr Color FromRGB(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
  // Channel by channel, alpha included, so white() leaves a colour unchanged and two
  // half-transparent colours multiply to alpha 0.25.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float Abs(float v) { return std::fabs(v); }
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
// What the drawing needs of the circle and the exponential, worked out in plain double arithmetic
// so that every build gives the same bits: the C libraries of the desktop and of the browser round
// sinf, cosf, atan2f and erfcf differently in the last bit, and a procedurally drawn sprite or a
// particle's path then lands a pixel one step apart.
float Sin(float radians);
float Cos(float radians);
float Atan2(float y, float x);
float Exp(float x);
float Erfc(float x);
}  // namespace Mathf

// `v` turned counter-clockwise by `degrees`.
inline Vector2 Rotated(Vector2 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * Mathf::Deg2Rad, c = Mathf::Cos(r), s = Mathf::Sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace bg
