/*
 * Builds the gradient and callback fills and turns gradient stops into a lookup table. Linear and
 * Radial store their geometry so that a point's gradient position is cheap to compute, then call
 * BuildTable, which samples Stop at even steps for At to read. Custom builds no table and keeps
 * only its callback.
 */
#include "art/paint.h"

#include <algorithm>

namespace bg::Art {

Paint Paint::Linear(Vector2 p0, Vector2 p1, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.p0_ = p0;
  p.p1_ = p1;
  const Vector2 d = p1 - p0;
  const float len2 = d.x * d.x + d.y * d.y;
  // Dividing by the squared length makes the dot product in At run from 0 at p0 to 1 at p1: with
  // p0 (0, 0) and p1 (10, 0), x = 5 gives 0.5. Coincident points give a zero vector, so the whole
  // fill takes the colour at t = 0.
  p.dir_ = len2 > 0 ? d / len2 : Vector2(0, 0);
  p.stops_ = std::move(stops);
  p.BuildTable();
  return p;
}

Paint Paint::Radial(Vector2 centre, float rx, float ry, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.p0_ = centre;
  p.rx_ = 1.0f / std::max(rx, 1e-4f);
  p.ry_ = 1.0f / std::max(ry, 1e-4f);
  p.stops_ = std::move(stops);
  p.BuildTable();
  return p;
}

Paint Paint::Custom(std::function<Color(float, float)> f) {
  Paint p;
  p.kind_ = Kind::Custom;
  p.custom_ = std::move(f);
  return p;
}

Color Paint::Stop(float t) const {
  if (stops_.empty()) return solid_;
  if (t <= stops_.front().t) return stops_.front().c;
  if (t >= stops_.back().t) return stops_.back().c;
  // Stops must be in ascending t, because the first one at or past t ends the search.
  for (size_t i = 1; i < stops_.size(); ++i) {
    if (t <= stops_[i].t) {
      const GradientStop& a = stops_[i - 1];
      const GradientStop& b = stops_[i];
      const float span = b.t - a.t;
      const float k = span > 0 ? (t - a.t) / span : 1.0f;
      // Blend in premultiplied form so a fade to transparent does not drag in the clear colour.
      const float alpha = a.c.a + (b.c.a - a.c.a) * k;
      if (alpha <= 1e-6f) return {b.c.r, b.c.g, b.c.b, 0};
      const float pr = a.c.r * a.c.a + (b.c.r * b.c.a - a.c.r * a.c.a) * k;
      const float pg = a.c.g * a.c.a + (b.c.g * b.c.a - a.c.g * a.c.a) * k;
      const float pb = a.c.b * a.c.a + (b.c.b * b.c.a - a.c.b * a.c.a) * k;
      return {pr / alpha, pg / alpha, pb / alpha, alpha};
    }
  }
  return stops_.back().c;
}

void Paint::BuildTable() {
  constexpr int kSteps = 256;
  table_.resize(kSteps + 1);
  for (int i = 0; i <= kSteps; ++i) table_[i] = Stop(static_cast<float>(i) / kSteps);
}

}  // namespace bg::Art
