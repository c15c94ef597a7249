#pragma once
// The uniform Catmull-Rom spline: a smooth curve through a row of points, each span between two
// points shaped by the point before and the point after. The map's path is drawn along it and the
// character walks along the same curve.
#include <vector>

#include "engine/math.h"

namespace bg {

class SplineCurve {
 public:
  // The point at t (0..1) of the span from p1 to p2.
  static Vector2 GetPoint(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
      return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
  }

  // The curve through every point of `points`, as a polyline of `steps` pieces per span. The first
  // and last spans use their end point twice, so the curve starts and ends on the row's ends.
  static std::vector<Vector2> Polyline(const std::vector<Vector2>& points, int steps) {
    std::vector<Vector2> out;
    if (points.size() < 2 || steps < 1) return points;
    const size_t n = points.size();
    out.reserve((n - 1) * static_cast<size_t>(steps) + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vector2 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
      const Vector2 p3 = points[i + 2 < n ? i + 2 : n - 1];
      for (int s = 0; s < steps; ++s) out.push_back(GetPoint(p0, p1, p2, p3, static_cast<float>(s) / steps));
    }
    out.push_back(points.back());
    return out;
  }
};

}  // namespace bg
