#pragma once
// Coverage masks: a path rasterised with exact area coverage, and the ways masks are combined,
// blurred, grown and shrunk before they are painted.
#include <algorithm>
#include <vector>

#include "art/path.h"

namespace bg::Art {

// Per-pixel coverage, 0..1. `box` bounds the pixels that may be non-zero (everything outside it
// is 0), so operations on small shapes in a large picture only touch the shape's neighbourhood.
struct Mask {
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The part that lies inside a w x h picture.
    Box Clipped(int w, int h) const { return {std::max(0, x0), std::max(0, y0), std::min(w, x1), std::min(h, y1)}; }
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

}  // namespace bg::Art
