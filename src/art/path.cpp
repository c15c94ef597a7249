/*
 * Builds outlines contour by contour and turns them into polylines. Drawing calls add segments to
 * the contour that Current hands out, and open_ decides whether that is the last one in contours_
 * or a fresh one. Contours stay implicitly closed: no closing segment is stored, and Flatten's
 * output relies on the consumer joining last point to first. Ellipse, RoundRect and the polygon
 * helpers wind towards positive SignedArea, so overlapping shapes add up under the non-zero rule
 * and a Reversed one cuts.
 */
#include "art/path.h"

#include <algorithm>
#include <cmath>

namespace bg::Art {
namespace {

// Cubic control distance that makes a quarter circle.
constexpr float kKappa = 0.5522847f;

float Dist(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

// Shoelace sum over the closed ring, the modulo joining the last point to the first. The square
// (0,0), (1,0), (1,1), (0,1) gives +1, which is also the direction Ellipse and RoundRect draw in.
float SignedArea(const std::vector<Vector2>& pts) {
  float s = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vector2& p = pts[i];
    const Vector2& q = pts[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return 0.5f * s;
}

// Reverses a ring of negative area so that callers may pass points in either order. Without it,
// two overlapping polygons could cancel to a hole.
std::vector<Vector2> Positive(std::vector<Vector2> pts) {
  if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

}  // namespace

Path::Contour& Path::Current() {
  if (!open_) {
    contours_.push_back({});
    open_ = true;
  }
  return contours_.back();
}

Path& Path::MoveTo(float x, float y) {
  // Forces Current to start a new contour even if one is open. A MoveTo with nothing after it
  // leaves a contour without segments, which Flatten drops.
  open_ = false;
  Current().start = {x, y};
  return *this;
}

Path& Path::LineTo(float x, float y) {
  Current().segs.push_back({1, {}, {}, {x, y}});
  return *this;
}

Path& Path::QuadTo(float cx, float cy, float x, float y) {
  Current().segs.push_back({2, {cx, cy}, {}, {x, y}});
  return *this;
}

Path& Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  Current().segs.push_back({3, {c1x, c1y}, {c2x, c2y}, {x, y}});
  return *this;
}

Path& Path::Close() {
  // Stores no segment. The next drawing call starts a new contour and does not continue from the
  // closed one, so begin with MoveTo.
  open_ = false;
  return *this;
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry) {
  const float kx = rx * kKappa, ky = ry * kKappa;
  MoveTo(cx + rx, cy);
  CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  return Close();
}

Path& Path::RoundRect(float x, float y, float w, float h, float r) {
  r = std::clamp(r, 0.0f, 0.5f * std::min(w, h));
  // Distance from the corner to each control point: with r = 10, k is about 4.48, which puts the
  // control 5.52 beyond the start of the curve.
  const float k = r * (1 - kKappa);
  MoveTo(x + r, y);
  LineTo(x + w - r, y);
  if (r > 0) CubicTo(x + w - k, y, x + w, y + k, x + w, y + r);
  LineTo(x + w, y + h - r);
  if (r > 0) CubicTo(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h);
  LineTo(x + r, y + h);
  if (r > 0) CubicTo(x + k, y + h, x, y + h - k, x, y + h - r);
  LineTo(x, y + r);
  if (r > 0) CubicTo(x, y + k, x + k, y, x + r, y);
  return Close();
}

Path& Path::Polygon(const std::vector<Vector2>& in) {
  // Fewer than three points enclose no area; the path is returned untouched, and a contour that
  // was open stays open.
  if (in.size() < 3) return *this;
  const std::vector<Vector2> pts = Positive(in);
  MoveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i].x, pts[i].y);
  return Close();
}

Path& Path::RoundedPolygon(const std::vector<Vector2>& in, float radius) {
  if (in.size() < 3) return *this;
  const std::vector<Vector2> pts = Positive(in);
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 v = pts[i];
    const Vector2 prev = pts[(i + n - 1) % n];
    const Vector2 next = pts[(i + 1) % n];
    const float lp = Dist(prev, v), ln = Dist(next, v);
    // The cut is a fraction of the edge, at most half, so the curves of neighbouring corners meet
    // at the midpoint at worst. With radius 10 on an edge of 12, 0.83 becomes 0.5. Repeated points
    // have length zero and get no cut, which avoids the division.
    const Vector2 a = v + (prev - v) * (lp > 0 ? std::min(radius / lp, 0.5f) : 0.0f);
    const Vector2 b = v + (next - v) * (ln > 0 ? std::min(radius / ln, 0.5f) : 0.0f);
    if (i == 0)
      MoveTo(a.x, a.y);
    else
      LineTo(a.x, a.y);
    // The corner itself is the control point, so the curve leaves and arrives along the two edges.
    QuadTo(v.x, v.y, b.x, b.y);
  }
  return Close();
}

Path& Path::Append(const Path& other) {
  for (const Contour& c : other.contours_) contours_.push_back(c);
  // Later segments must not extend the last contour copied in.
  open_ = false;
  return *this;
}

Path Path::Transformed(const Affine& m) const {
  Path out;
  for (const Contour& c : contours_) {
    Contour t;
    t.start = m.Apply(c.start);
    // Mapping the control points maps the whole curve, since the transform is affine. A mirroring
    // transform also flips the winding, and nothing here turns it back.
    for (const Seg& s : c.segs) t.segs.push_back({s.kind, m.Apply(s.c1), m.Apply(s.c2), m.Apply(s.p)});
    out.contours_.push_back(std::move(t));
  }
  return out;
}

Path Path::Reversed() const {
  Path out;
  for (const Contour& c : contours_) {
    Contour r;
    if (c.segs.empty()) {
      r.start = c.start;
      out.contours_.push_back(r);
      continue;
    }
    r.start = c.segs.back().p;
    // Walks the segments backwards, each ending where the original began. Start A with segments to
    // B and C becomes start C with segments to B and A; a cubic also swaps its controls.
    for (size_t i = c.segs.size(); i-- > 0;) {
      const Seg& s = c.segs[i];
      const Vector2 from = i == 0 ? c.start : c.segs[i - 1].p;
      if (s.kind == 3)
        r.segs.push_back({3, s.c2, s.c1, from});
      else
        r.segs.push_back({s.kind, s.c1, {}, from});
    }
    // The implicit closing edge of the original becomes the reverse's closing edge too.
    out.contours_.push_back(std::move(r));
  }
  return out;
}

std::vector<std::vector<Vector2>> Path::Flatten(float tol) const {
  std::vector<std::vector<Vector2>> out;
  for (const Contour& c : contours_) {
    std::vector<Vector2> pts{c.start};
    Vector2 cur = c.start;
    for (const Seg& s : c.segs) {
      if (s.kind == 1) {
        pts.push_back(s.p);
      } else if (s.kind == 2) {
        const float dd = (cur - s.c1 * 2 + s.p).magnitude();
        // Halving the step quarters the error, hence the square root. From (0,0) by control
        // (50,100) to (100,0), dd is 200; a tolerance of 0.25 gives 14.1, so 15 steps. The
        // tolerance must be above zero, and the cap of 128 outranks it on huge curves.
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd / (4 * tol)))), 1, 128);
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / n, u = 1 - t;
          pts.push_back(cur * (u * u) + s.c1 * (2 * u * t) + s.p * (t * t));
        }
      } else {
        // A cubic has two second differences; the larger one bounds the bend along the whole
        // curve.
        const float dd = std::max((cur - s.c1 * 2 + s.c2).magnitude(), (s.c1 - s.c2 * 2 + s.p).magnitude());
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(3 * dd / (4 * tol)))), 1, 192);
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / n, u = 1 - t;
          pts.push_back(cur * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) + s.p * (t * t * t));
        }
      }
      cur = s.p;
    }
    if (pts.size() >= 2) out.push_back(std::move(pts));
  }
  return out;
}

std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float rotation) {
  std::vector<Vector2> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    // Half a turn divided by points separates an outer tip from the next inner one: 36 degrees for
    // five points.
    const float ang = rotation + Mathf::PI * static_cast<float>(i) / points - Mathf::PI / 2;
    pts.push_back({c.x + r * Mathf::Cos(ang), c.y + r * Mathf::Sin(ang)});
  }
  return pts;
}

std::vector<Vector2> RegularPolygonPoints(Vector2 c, float r, int sides, float rotation) {
  std::vector<Vector2> pts;
  for (int i = 0; i < sides; ++i) {
    const float ang = rotation + 2 * Mathf::PI * static_cast<float>(i) / sides - Mathf::PI / 2;
    pts.push_back({c.x + r * Mathf::Cos(ang), c.y + r * Mathf::Sin(ang)});
  }
  return pts;
}

std::vector<Vector2> QuadPoints(Vector2 p0, Vector2 c, Vector2 p1, int steps) {
  std::vector<Vector2> pts;
  for (int i = 0; i <= steps; ++i) {
    // Both ends are included, so steps + 1 points come back; steps must be at least 1.
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    pts.push_back(p0 * (u * u) + c * (2 * u * t) + p1 * (t * t));
  }
  return pts;
}

std::vector<Vector2> ArcPoints(Vector2 c, float r, float from, float to, int steps) {
  std::vector<Vector2> pts;
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / steps;
    pts.push_back({c.x + r * Mathf::Cos(a), c.y + r * Mathf::Sin(a)});
  }
  return pts;
}

Path StrokePolyline(const std::vector<Vector2>& pts, float width, bool closed) {
  Path p;
  const float hw = 0.5f * width;
  const size_t n = pts.size();
  // Must come before the n - 1 below, which would wrap round for an empty list.
  if (n == 0) return p;
  for (const Vector2& q : pts) p.Circle(q.x, q.y, hw);
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % n];
    const Vector2 d = b - a;
    const float len = d.magnitude();
    // Repeated points have no direction to offset along; their circles already cover the spot.
    // This also handles a closed line of one point.
    if (len <= 1e-6f) continue;
    const Vector2 nrm{-d.y / len * hw, d.x / len * hw};
    // These corners run in the negative direction, and Polygon reverses them to match the circles.
    // Only then do the overlapping pieces merge into one solid stroke.
    p.Polygon({a + nrm, b + nrm, b - nrm, a - nrm});
  }
  return p;
}

}  // namespace bg::Art
