#pragma once
// A small anti-aliased 2D painter for drawing the game's art into an Image.
//
// Shapes are paths (lines and curves) rasterised into coverage masks with exact area coverage;
// masks are combined, blurred and grown, then painted onto a canvas with solid colours or
// gradients. The canvas works in premultiplied float colour and converts to the engine's
// straight-alpha RGBA8 only at the end, so layered translucent art keeps its edges clean.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"

namespace bg::Art {

// 2x3 affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine Scale(float s) { return Scale(s, s); }
  static Affine Rotate(float radians);
  // Applies `first`, then this.
  Affine operator*(const Affine& first) const;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// Closed contours made of lines and curves. Fill rule: non-zero, so a contour wound the other way
// round (Reversed) cuts a hole. Every shape helper winds the same way.
class Path {
 public:
  Path& MoveTo(float x, float y);
  Path& LineTo(float x, float y);
  Path& QuadTo(float cx, float cy, float x, float y);
  Path& CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  Path& Close();

  Path& Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
  Path& Ellipse(float cx, float cy, float rx, float ry);
  Path& RoundRect(float x, float y, float w, float h, float r);
  Path& Polygon(const std::vector<Vector2>& pts);
  // A polygon whose corners are replaced by smooth curves starting `radius` along each edge.
  Path& RoundedPolygon(const std::vector<Vector2>& pts, float radius);
  Path& Append(const Path& other);

  Path Transformed(const Affine& m) const;
  Path Reversed() const;
  bool empty() const { return contours_.empty(); }

  // Polylines within `tolerance` of the curves (each implicitly closed).
  std::vector<std::vector<Vector2>> Flatten(float tolerance) const;

 private:
  struct Seg {
    int kind;  // 1 line, 2 quadratic, 3 cubic
    Vector2 c1, c2, p;
  };
  struct Contour {
    Vector2 start;
    std::vector<Seg> segs;
  };
  Contour& Current();
  std::vector<Contour> contours_;
  bool open_ = false;
};

// Polygon helpers around a centre; rotation in radians, 0 puts the first point straight up.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float rotation = 0);
std::vector<Vector2> RegularPolygonPoints(Vector2 c, float r, int sides, float rotation = 0);
std::vector<Vector2> QuadPoints(Vector2 p0, Vector2 c, Vector2 p1, int steps);
std::vector<Vector2> ArcPoints(Vector2 c, float r, float from, float to, int steps);

// A thick line along a polyline with round caps and joins.
Path StrokePolyline(const std::vector<Vector2>& pts, float width, bool closed = false);

// Per-pixel coverage, 0..1. `box` bounds the pixels that may be non-zero (everything outside it
// is 0), so operations on small shapes in a large picture only touch the shape's neighbourhood.
struct Mask {
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  int width = 0;
  int height = 0;
  std::vector<float> a;
  Box box;

  Mask() = default;
  // A mask filled with v; its box is the whole picture, so pixels may be written freely.
  Mask(int w, int h, float v = 0) : width(w), height(h), a(static_cast<size_t>(w) * h, v), box{0, 0, w, h} {}
  float& at(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
  float at(int x, int y) const { return a[static_cast<size_t>(y) * width + x]; }
  // Bilinear sample at a pixel-space point (pixel centres at +0.5), 0 outside.
  float Sample(float x, float y) const;
  float Sum() const;
};

Mask Rasterize(const Path& path, int width, int height);
// Gaussian-like blur (three box passes) with the given standard deviation in pixels.
Mask Blur(const Mask& m, float sigma);
Mask Shift(const Mask& m, float dx, float dy);
Mask Multiply(const Mask& m, const Mask& n);
Mask Subtract(const Mask& m, const Mask& n);  // m and not n
Mask Union(const Mask& m, const Mask& n);
Mask Invert(const Mask& m);
Mask Scaled(const Mask& m, float k);
// Moves the outline outwards (Grow) or inwards (Shrink) by about `r` pixels, rounding corners.
Mask Grow(const Mask& m, float r);
Mask Shrink(const Mask& m, float r);

struct GradientStop {
  float t;
  Color c;
};

// What a shape is filled with. Colours are straight alpha.
class Paint {
 public:
  enum class Kind { Solid, Linear, Radial, Custom };

  Paint(Color c = Color::white()) : kind_(Kind::Solid), solid_(c) {}
  static Paint Solid(Color c) { return Paint(c); }
  static Paint Linear(Vector2 p0, Vector2 p1, std::vector<GradientStop> stops);
  // Elliptical when rx != ry.
  static Paint Radial(Vector2 centre, float rx, float ry, std::vector<GradientStop> stops);
  static Paint Radial(Vector2 centre, float r, std::vector<GradientStop> stops) {
    return Radial(centre, r, r, std::move(stops));
  }
  static Paint Custom(std::function<Color(float x, float y)> f);

  Color At(float x, float y) const {
    switch (kind_) {
      case Kind::Solid:
        return solid_;
      case Kind::Linear:
        return FromTable((x - p0_.x) * dir_.x + (y - p0_.y) * dir_.y);
      case Kind::Radial: {
        const float dx = (x - p0_.x) * rx_, dy = (y - p0_.y) * ry_;
        return FromTable(std::sqrt(dx * dx + dy * dy));
      }
      case Kind::Custom:
        return custom_ ? custom_(x, y) : solid_;
    }
    return solid_;
  }
  Kind kind() const { return kind_; }

 private:
  Color Stop(float t) const;
  void BuildTable();
  // The table is fine enough (and the output dithered) that the nearest entry will do.
  Color FromTable(float t) const {
    const float last = static_cast<float>(table_.size() - 1);
    return table_[static_cast<size_t>(std::min(std::max(t, 0.0f), 1.0f) * last + 0.5f)];
  }
  Kind kind_;
  Color solid_;
  Vector2 p0_, p1_, dir_;
  float rx_ = 1, ry_ = 1;  // reciprocal radii
  std::vector<GradientStop> stops_;
  std::vector<Color> table_;  // the gradient sampled at even steps
  std::function<Color(float, float)> custom_;
};

enum class Blend {
  Normal,  // source over
  Add,     // light adds up (glows, sparks)
  Multiply,
  Screen,
  Atop,    // only where the canvas already has paint, keeping its alpha
};

Color Lerp(Color a, Color b, float t);
Color WithAlpha(Color c, float a);
Color Lighten(Color c, float k);  // towards white by k
Color Darken(Color c, float k);   // towards black by k
Color Hsv(float h, float s, float v, float a = 1);  // h in turns (0..1)

class Canvas {
 public:
  struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };

  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  void Fill(const Mask& m, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  void FillPath(const Path& path, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  // Paints every pixel from a function of the pixel centre and the mask's coverage there.
  void Shade(const Mask& m, const std::function<Color(int x, int y)>& f, Blend blend = Blend::Normal);
  // The same over the whole picture.
  void Shade(const std::function<Color(int x, int y)>& f, Blend blend = Blend::Normal);
  // A round fill computed directly, without a mask: cheap on large pictures.
  void FillDisc(Vector2 centre, float r, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  // A blurred, offset copy of the shape, drawn now (so it sits behind what is drawn next).
  void Shadow(const Mask& m, float sigma, float dx, float dy, Color c);
  // Draws another picture with bilinear filtering; (x, y) is where its top-left corner lands.
  void DrawImage(const Image& img, float x, float y, float scale = 1, float opacity = 1);
  void DrawCanvas(const Canvas& other, float x, float y, float opacity = 1);

  // A bilinear resampling to another size, in premultiplied float so soft art scales cleanly.
  Canvas Resized(int w, int h) const;

  // The coverage of what has been painted so far.
  Mask Alpha() const;
  Px& px(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Px& px(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Straight-alpha RGBA8; `dither` spreads gradient rounding so large soft fills do not band.
  Image ToImage(bool dither = true) const;

 private:
  int w_, h_;
  std::vector<Px> px_;
};

// Deterministic pseudo-random numbers for scattered details (sprinkles, speckles, stars).
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Uniform(float lo = 0, float hi = 1) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
  }
  int Range(int lo, int hiExclusive) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiExclusive - lo));
  }

 private:
  uint32_t s_;
};

}  // namespace bg::Art
