/*
 * Plain per-channel arithmetic on colour values; the functions return new colours and leave
 * out-of-range channels unclamped.
 */
#include "art/colour.h"

#include <cmath>

namespace bg::Art {

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color Lighten(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color Darken(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

Color Hsv(float h, float s, float v, float a) {
  // Wraps the hue into one turn, so -0.25 becomes 0.75.
  h = h - std::floor(h);
  const float hh = h * 6;
  // Rounding can leave h at exactly 1; the remainder then sends sector 6 back to 0, which is red
  // again.
  const int i = static_cast<int>(hh) % 6;
  const float f = hh - std::floor(hh);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

}  // namespace bg::Art
