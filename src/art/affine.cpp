/*
 * Builds turns and composes maps; the right-hand map of a product acts first, so `Translate(cx,
 * cy) * Scale(r)` scales about the origin, then moves.
 */
#include "art/affine.h"

#include <cmath>

namespace bg::Art {

Affine Affine::Rotate(float radians) {
  const float c = Mathf::Cos(radians), s = Mathf::Sin(radians);
  return {c, s, -s, c, 0, 0};
}

Affine Affine::operator*(const Affine& f) const {
  Affine r;
  r.a = a * f.a + c * f.b;
  r.b = b * f.a + d * f.b;
  r.c = a * f.c + c * f.d;
  r.d = b * f.c + d * f.d;
  r.tx = a * f.tx + c * f.ty + tx;
  r.ty = b * f.tx + d * f.ty + ty;
  return r;
}

}  // namespace bg::Art
