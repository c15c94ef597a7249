#pragma once
// Affine maps of the drawing plane: moving, scaling and turning shapes.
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

}  // namespace bg::Art
