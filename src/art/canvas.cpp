#include "art/canvas.h"

#include <algorithm>
#include <cmath>

namespace bg::Art {

namespace {

constexpr float kPi = 3.14159265358979f;
// Cubic control distance that makes a quarter circle.
constexpr float kKappa = 0.5522847f;

float Dist(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

float SignedArea(const std::vector<Vector2>& pts) {
  float s = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vector2& p = pts[i];
    const Vector2& q = pts[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return 0.5f * s;
}

std::vector<Vector2> Positive(std::vector<Vector2> pts) {
  if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

// Adds one edge to the coverage accumulator (signed area per cell; a running sum along each row
// then yields the winding coverage). The edge must already lie within 0 <= x <= width.
void AccumulateLine(std::vector<float>& acc, int stride, int height, Vector2 p0, Vector2 p1) {
  if (p0.y == p1.y) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  const float ystart = std::max(p0.y, 0.0f);
  const float yend = std::min(p1.y, static_cast<float>(height));
  if (ystart >= yend) return;
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x + (ystart - p0.y) * dxdy;
  const int maxIndex = stride - 1;
  for (int y = static_cast<int>(std::floor(ystart)); y < height && static_cast<float>(y) < yend; ++y) {
    const float top = std::max(static_cast<float>(y), ystart);
    const float bottom = std::min(static_cast<float>(y + 1), yend);
    const float dy = bottom - top;
    if (dy <= 0) continue;
    const float xnext = x + dxdy * dy;
    const float d = dy * dir;
    float* row = &acc[static_cast<size_t>(y) * stride];
    const float x0 = std::min(x, xnext);
    const float x1 = std::max(x, xnext);
    const int x0i = std::clamp(static_cast<int>(std::floor(x0)), 0, maxIndex - 1);
    const int x1i = std::clamp(static_cast<int>(std::ceil(x1)), 0, maxIndex);
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x + xnext) - static_cast<float>(x0i);
      row[x0i] += d * (1 - xmf);
      row[x0i + 1] += d * xmf;
    } else {
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - static_cast<float>(x0i);
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = x1 - static_cast<float>(x1i) + 1;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

// Parts of an edge left or right of the picture only matter through their winding, so they are
// projected onto the picture's side.
void AddEdge(std::vector<float>& acc, int stride, int width, int height, Vector2 p0, Vector2 p1) {
  const float w = static_cast<float>(width);
  auto clampx = [w](Vector2 p) { return Vector2(std::clamp(p.x, 0.0f, w), p.y); };
  float ts[4] = {0, 0, 0, 0};
  int n = 0;
  ts[n++] = 0;
  const float dx = p1.x - p0.x;
  if (dx != 0) {
    for (float edge : {0.0f, w}) {
      const float t = (edge - p0.x) / dx;
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
  ts[n++] = 1;
  for (int i = 0; i + 1 < n; ++i) {
    const Vector2 a = p0 + (p1 - p0) * ts[i];
    const Vector2 b = p0 + (p1 - p0) * ts[i + 1];
    AccumulateLine(acc, stride, height, clampx(a), clampx(b));
  }
}

using Region = Mask::Box;

Region Clip(Region r, int w, int h) {
  return {std::max(0, r.x0), std::max(0, r.y0), std::min(w, r.x1), std::min(h, r.y1)};
}
Region Grown(Region r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }
Region Intersect(Region a, Region b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Region Cover(Region a, Region b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void BoxBlurH(const std::vector<float>& src, std::vector<float>& dst, int w, const Region& g, int r) {
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  for (int y = g.y0; y < g.y1; ++y) {
    const float* s = &src[static_cast<size_t>(y) * w];
    float* d = &dst[static_cast<size_t>(y) * w];
    float sum = 0;
    for (int x = g.x0; x <= g.x0 + r && x < g.x1; ++x) sum += s[x];
    for (int x = g.x0; x < g.x1; ++x) {
      d[x] = sum * inv;
      const int add = x + r + 1;
      const int sub = x - r;
      if (add < g.x1) sum += s[add];
      if (sub >= g.x0) sum -= s[sub];
    }
  }
}

void BoxBlurV(const std::vector<float>& src, std::vector<float>& dst, int w, const Region& g, int r) {
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  std::vector<float> sum(static_cast<size_t>(w), 0.0f);
  for (int y = g.y0; y <= g.y0 + r && y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x) sum[x] += src[static_cast<size_t>(y) * w + x];
  for (int y = g.y0; y < g.y1; ++y) {
    float* d = &dst[static_cast<size_t>(y) * w];
    for (int x = g.x0; x < g.x1; ++x) d[x] = sum[x] * inv;
    const int add = y + r + 1;
    const int sub = y - r;
    if (add < g.y1)
      for (int x = g.x0; x < g.x1; ++x) sum[x] += src[static_cast<size_t>(add) * w + x];
    if (sub >= g.y0)
      for (int x = g.x0; x < g.x1; ++x) sum[x] -= src[static_cast<size_t>(sub) * w + x];
  }
}

float NormalCdf(float z) { return 0.5f * std::erfc(-z / std::sqrt(2.0f)); }
float NormalPdf(float z) { return std::exp(-0.5f * z * z) / std::sqrt(2 * kPi); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Affine

Affine Affine::Rotate(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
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

// ---------------------------------------------------------------------------------------------
// Path

Path::Contour& Path::Current() {
  if (!open_) {
    contours_.push_back({});
    open_ = true;
  }
  return contours_.back();
}

Path& Path::MoveTo(float x, float y) {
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
    const Vector2 a = v + (prev - v) * (lp > 0 ? std::min(radius / lp, 0.5f) : 0.0f);
    const Vector2 b = v + (next - v) * (ln > 0 ? std::min(radius / ln, 0.5f) : 0.0f);
    if (i == 0)
      MoveTo(a.x, a.y);
    else
      LineTo(a.x, a.y);
    QuadTo(v.x, v.y, b.x, b.y);
  }
  return Close();
}

Path& Path::Append(const Path& other) {
  for (const Contour& c : other.contours_) contours_.push_back(c);
  open_ = false;
  return *this;
}

Path Path::Transformed(const Affine& m) const {
  Path out;
  for (const Contour& c : contours_) {
    Contour t;
    t.start = m.Apply(c.start);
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
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd / (4 * tol)))), 1, 128);
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / n, u = 1 - t;
          pts.push_back(cur * (u * u) + s.c1 * (2 * u * t) + s.p * (t * t));
        }
      } else {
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
    const float ang = rotation + kPi * static_cast<float>(i) / points - kPi / 2;
    pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
  }
  return pts;
}

std::vector<Vector2> RegularPolygonPoints(Vector2 c, float r, int sides, float rotation) {
  std::vector<Vector2> pts;
  for (int i = 0; i < sides; ++i) {
    const float ang = rotation + 2 * kPi * static_cast<float>(i) / sides - kPi / 2;
    pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
  }
  return pts;
}

std::vector<Vector2> QuadPoints(Vector2 p0, Vector2 c, Vector2 p1, int steps) {
  std::vector<Vector2> pts;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    pts.push_back(p0 * (u * u) + c * (2 * u * t) + p1 * (t * t));
  }
  return pts;
}

std::vector<Vector2> ArcPoints(Vector2 c, float r, float from, float to, int steps) {
  std::vector<Vector2> pts;
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / steps;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

Path StrokePolyline(const std::vector<Vector2>& pts, float width, bool closed) {
  Path p;
  const float hw = 0.5f * width;
  const size_t n = pts.size();
  if (n == 0) return p;
  for (const Vector2& q : pts) p.Circle(q.x, q.y, hw);
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % n];
    const Vector2 d = b - a;
    const float len = d.magnitude();
    if (len <= 1e-6f) continue;
    const Vector2 nrm{-d.y / len * hw, d.x / len * hw};
    p.Polygon({a + nrm, b + nrm, b - nrm, a - nrm});
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Masks

float Mask::Sample(float x, float y) const {
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto get = [this](int xi, int yi) {
    return (xi < 0 || yi < 0 || xi >= width || yi >= height) ? 0.0f : at(xi, yi);
  };
  const float top = get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx;
  const float bot = get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bot * fy;
}

float Mask::Sum() const {
  double s = 0;
  for (float v : a) s += v;
  return static_cast<float>(s);
}

Mask Rasterize(const Path& path, int width, int height) {
  Mask m;
  m.width = std::max(width, 0);
  m.height = std::max(height, 0);
  m.a.assign(static_cast<size_t>(m.width) * m.height, 0.0f);
  m.box = {};
  if (m.a.empty()) return m;
  const auto polys = path.Flatten(0.2f);
  float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
  for (const auto& poly : polys)
    for (const Vector2& q : poly) {
      minx = std::min(minx, q.x);
      miny = std::min(miny, q.y);
      maxx = std::max(maxx, q.x);
      maxy = std::max(maxy, q.y);
    }
  if (polys.empty()) return m;
  // Coverage left of the shape is zero, so the running sums start at its left edge.
  const Region r = Clip({static_cast<int>(std::floor(minx)), static_cast<int>(std::floor(miny)),
                         static_cast<int>(std::ceil(maxx)) + 2, static_cast<int>(std::ceil(maxy)) + 1},
                        width, height);
  if (r.empty()) return m;
  const int stride = width + 2;
  std::vector<float> acc(static_cast<size_t>(stride) * height, 0.0f);
  for (const auto& poly : polys)
    for (size_t i = 0, n = poly.size(); i < n; ++i) AddEdge(acc, stride, width, height, poly[i], poly[(i + 1) % n]);
  for (int y = r.y0; y < r.y1; ++y) {
    float s = 0;
    const float* row = &acc[static_cast<size_t>(y) * stride];
    float* out = &m.a[static_cast<size_t>(y) * width];
    for (int x = r.x0; x < r.x1; ++x) {
      s += row[x];
      out[x] = std::min(1.0f, std::fabs(s));
    }
  }
  m.box = r;
  return m;
}

Mask Blur(const Mask& m, float sigma) {
  if (sigma < 0.3f || m.a.empty() || m.box.empty()) return m;
  if (sigma >= 3.0f) {
    // Wide blurs lose nothing at half resolution, for a quarter of the work.
    const int hw = (m.width + 1) / 2, hh = (m.height + 1) / 2;
    Mask half(hw, hh);
    half.box = {m.box.x0 / 2, m.box.y0 / 2, (m.box.x1 + 1) / 2, (m.box.y1 + 1) / 2};
    for (int y = half.box.y0; y < half.box.y1; ++y)
      for (int x = half.box.x0; x < half.box.x1; ++x) {
        float sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int sx = 2 * x + dx, sy = 2 * y + dy;
            if (sx < m.width && sy < m.height) sum += m.at(sx, sy);
          }
        half.at(x, y) = 0.25f * sum;
      }
    const Mask blurred = Blur(half, std::sqrt(sigma * sigma - 0.25f) * 0.5f);
    Mask out(m.width, m.height);
    out.box = Clip({2 * blurred.box.x0 - 1, 2 * blurred.box.y0 - 1, 2 * blurred.box.x1 + 1, 2 * blurred.box.y1 + 1},
                   m.width, m.height);
    // Back to full size: each full pixel sits a quarter of a half pixel from its nearest
    // half-size neighbour, so rows and then columns blend with weights 3/4 and 1/4.
    auto tap = [](const float* line, int n, int i) { return line[std::clamp(i, 0, n - 1)]; };
    std::vector<float> rows(static_cast<size_t>(m.width) * hh, 0.0f);
    for (int y = blurred.box.y0; y < blurred.box.y1; ++y) {
      const float* line = &blurred.a[static_cast<size_t>(y) * hw];
      float* dst = &rows[static_cast<size_t>(y) * m.width];
      for (int x = out.box.x0; x < out.box.x1; ++x) {
        const int k = x >> 1;
        const int other = (x & 1) ? k + 1 : k - 1;
        const float near = tap(line, hw, k);
        const float far = (other < 0 || other >= hw) ? 0.0f : line[other];
        dst[x] = 0.75f * near + 0.25f * far;
      }
    }
    for (int y = out.box.y0; y < out.box.y1; ++y) {
      const int k = y >> 1;
      const int other = (y & 1) ? k + 1 : k - 1;
      const float* near = &rows[static_cast<size_t>(std::min(k, hh - 1)) * m.width];
      const bool hasFar = other >= 0 && other < hh;
      const float* far = hasFar ? &rows[static_cast<size_t>(other) * m.width] : nullptr;
      float* dst = &out.a[static_cast<size_t>(y) * m.width];
      for (int x = out.box.x0; x < out.box.x1; ++x) dst[x] = 0.75f * near[x] + (hasFar ? 0.25f * far[x] : 0.0f);
    }
    return out;
  }
  // Three box widths whose combined variance matches the requested Gaussian.
  const int passes = 3;
  const float wIdeal = std::sqrt(12 * sigma * sigma / passes + 1);
  int wl = static_cast<int>(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const float mIdeal = (12 * sigma * sigma - passes * wl * wl - 4 * passes * wl - 3 * passes) / (-4.0f * wl - 4);
  const int mCount = static_cast<int>(std::round(mIdeal));
  int radii[passes], spread = 0;
  for (int i = 0; i < passes; ++i) spread += radii[i] = ((i < mCount ? wl : wu) - 1) / 2;
  // Only the occupied part of the mask, widened by how far the blur reaches, needs the work.
  const Region g = Clip(Grown(m.box, spread), m.width, m.height);
  Mask out = m;
  out.box = g;
  std::vector<float> tmp(out.a.size(), 0.0f);
  for (int i = 0; i < passes; ++i) {
    if (radii[i] <= 0) continue;
    BoxBlurH(out.a, tmp, m.width, g, radii[i]);
    BoxBlurV(tmp, out.a, m.width, g, radii[i]);
  }
  return out;
}

Mask Shift(const Mask& m, float dx, float dy) {
  // Every pixel blends the same four neighbours with the same weights.
  Mask out(m.width, m.height);
  const int ix = static_cast<int>(std::floor(-dx)), iy = static_cast<int>(std::floor(-dy));
  const float fx = -dx - static_cast<float>(ix), fy = -dy - static_cast<float>(iy);
  const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
  auto get = [&m](int x, int y) { return (x < 0 || y < 0 || x >= m.width || y >= m.height) ? 0.0f : m.at(x, y); };
  out.box = Clip({m.box.x0 - ix - 1, m.box.y0 - iy - 1, m.box.x1 - ix + 1, m.box.y1 - iy + 1}, m.width, m.height);
  for (int y = out.box.y0; y < out.box.y1; ++y) {
    const int sy = y + iy;
    const bool rowsInside = sy >= 0 && sy + 1 < m.height;
    for (int x = out.box.x0; x < out.box.x1; ++x) {
      const int sx = x + ix;
      if (rowsInside && sx >= 0 && sx + 1 < m.width) {
        const float* r0 = &m.a[static_cast<size_t>(sy) * m.width + sx];
        const float* r1 = r0 + m.width;
        out.at(x, y) = w00 * r0[0] + w10 * r0[1] + w01 * r1[0] + w11 * r1[1];
      } else {
        out.at(x, y) = w00 * get(sx, sy) + w10 * get(sx + 1, sy) + w01 * get(sx, sy + 1) + w11 * get(sx + 1, sy + 1);
      }
    }
  }
  return out;
}

Mask Multiply(const Mask& m, const Mask& n) {
  Mask out(m.width, m.height);
  out.box = Intersect(m.box, n.box);
  for (int y = out.box.y0; y < out.box.y1; ++y)
    for (int x = out.box.x0; x < out.box.x1; ++x)
      if (x < n.width && y < n.height) out.at(x, y) = m.at(x, y) * n.at(x, y);
  if (out.box.empty()) out.box = {};
  return out;
}

Mask Subtract(const Mask& m, const Mask& n) {
  Mask out = m;
  const Region g = Intersect(m.box, n.box);
  for (int y = g.y0; y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x)
      if (x < n.width && y < n.height) out.at(x, y) *= 1 - n.at(x, y);
  return out;
}

Mask Union(const Mask& m, const Mask& n) {
  Mask out = m;
  const Region g = Intersect(n.box, {0, 0, m.width, m.height});
  for (int y = g.y0; y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x) {
      float& v = out.at(x, y);
      const float w = n.at(x, y);
      v = v + w - v * w;
    }
  out.box = Cover(m.box, g);
  return out;
}

Mask Invert(const Mask& m) {
  Mask out = m;
  for (float& v : out.a) v = 1 - v;
  out.box = {0, 0, m.width, m.height};
  return out;
}

Mask Scaled(const Mask& m, float k) {
  Mask out = m;
  for (float& v : out.a) v = std::clamp(v * k, 0.0f, 1.0f);
  return out;
}

// A straight edge blurred by a Gaussian of deviation s falls off as the normal distribution, so the
// level the blur takes r pixels out (or in) marks the moved edge; rescaling around that level by
// the local slope keeps the new edge about one pixel soft. The ramp is kept clear of 0 and 1 so
// nothing leaks far outside (or stays partly clear deep inside).
namespace {
Mask MoveEdge(const Mask& m, float r, bool outwards) {
  const float sigma = std::max(r / 1.5f, 1.0f);
  const float z = r / sigma;
  const float level = outwards ? NormalCdf(-z) : NormalCdf(z);
  const float room = outwards ? level : 1 - level;
  const float half = std::min(0.5f * NormalPdf(z) / sigma, 0.75f * room);
  Mask b = Blur(m, sigma);
  if (!outwards) b.box = m.box;
  for (int y = b.box.y0; y < b.box.y1; ++y)
    for (int x = b.box.x0; x < b.box.x1; ++x) {
      const size_t i = static_cast<size_t>(y) * m.width + x;
      const float v = std::clamp((b.a[i] - level) / (2 * half) + 0.5f, 0.0f, 1.0f);
      b.a[i] = outwards ? std::max(m.a[i], v) : std::min(m.a[i], v);
    }
  if (!outwards) {
    // Blurred values outside the original bounds are not part of a shrunk shape.
    Mask clean(m.width, m.height);
    clean.box = m.box;
    for (int y = m.box.y0; y < m.box.y1; ++y)
      for (int x = m.box.x0; x < m.box.x1; ++x) clean.at(x, y) = b.at(x, y);
    return clean;
  }
  return b;
}
}  // namespace

Mask Grow(const Mask& m, float r) { return r <= 0 ? m : MoveEdge(m, r, true); }
Mask Shrink(const Mask& m, float r) { return r <= 0 ? m : MoveEdge(m, r, false); }

// ---------------------------------------------------------------------------------------------
// Colour and paint

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color Lighten(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color Darken(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

Color Hsv(float h, float s, float v, float a) {
  h = h - std::floor(h);
  const float hh = h * 6;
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

Paint Paint::Linear(Vector2 p0, Vector2 p1, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.p0_ = p0;
  p.p1_ = p1;
  const Vector2 d = p1 - p0;
  const float len2 = d.x * d.x + d.y * d.y;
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


// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int w, int h) : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(static_cast<size_t>(w_) * h_) {}

namespace {

template <Blend B>
inline void Composite(Canvas::Px& d, const Color& c, float cover) {
  const float a = std::min(c.a * cover, 1.0f);
  if constexpr (B == Blend::Normal) {
    const float k = 1 - a;
    d.r = c.r * a + d.r * k;
    d.g = c.g * a + d.g * k;
    d.b = c.b * a + d.b * k;
    d.a = a + d.a * k;
  } else if constexpr (B == Blend::Add) {
    d.a = std::min(1.0f, d.a + a);
    d.r = std::min(d.a, d.r + c.r * a);
    d.g = std::min(d.a, d.g + c.g * a);
    d.b = std::min(d.a, d.b + c.b * a);
  } else if constexpr (B == Blend::Multiply) {
    d.r *= 1 - a + a * c.r;
    d.g *= 1 - a + a * c.g;
    d.b *= 1 - a + a * c.b;
  } else if constexpr (B == Blend::Screen) {
    const float sr = c.r * a, sg = c.g * a, sb = c.b * a;
    d.a = a + d.a - a * d.a;
    d.r = std::min(sr + d.r - sr * d.r, d.a);
    d.g = std::min(sg + d.g - sg * d.g, d.a);
    d.b = std::min(sb + d.b - sb * d.b, d.a);
  } else {  // Atop
    const float k = 1 - a, s = a * d.a;
    d.r = c.r * s + d.r * k;
    d.g = c.g * s + d.g * k;
    d.b = c.b * s + d.b * k;
  }
}

template <Blend B, class ColourAt>
void FillWith(std::vector<Canvas::Px>& px, int stride, const Mask& m, Region g, float opacity, ColourAt&& colourAt) {
  for (int y = g.y0; y < g.y1; ++y) {
    const float* row = &m.a[static_cast<size_t>(y) * m.width];
    Canvas::Px* out = &px[static_cast<size_t>(y) * stride];
    for (int x = g.x0; x < g.x1; ++x) {
      const float cover = row[x] * opacity;
      if (cover <= 0.0005f) continue;
      Composite<B>(out[x], colourAt(x, y), cover);
    }
  }
}

template <class ColourAt>
void FillBlend(std::vector<Canvas::Px>& px, int stride, const Mask& m, Region g, float opacity, Blend blend,
               ColourAt&& f) {
  switch (blend) {
    case Blend::Normal: FillWith<Blend::Normal>(px, stride, m, g, opacity, f); break;
    case Blend::Add: FillWith<Blend::Add>(px, stride, m, g, opacity, f); break;
    case Blend::Multiply: FillWith<Blend::Multiply>(px, stride, m, g, opacity, f); break;
    case Blend::Screen: FillWith<Blend::Screen>(px, stride, m, g, opacity, f); break;
    case Blend::Atop: FillWith<Blend::Atop>(px, stride, m, g, opacity, f); break;
  }
}

}  // namespace

void Canvas::Fill(const Mask& m, const Paint& p, float opacity, Blend blend) {
  const Region g = Clip(m.box, std::min(w_, m.width), std::min(h_, m.height));
  if (g.empty()) return;
  if (p.kind() == Paint::Kind::Solid) {
    const Color c = p.At(0, 0);
    FillBlend(px_, w_, m, g, opacity, blend, [c](int, int) { return c; });
  } else {
    FillBlend(px_, w_, m, g, opacity, blend, [&p](int x, int y) { return p.At(x + 0.5f, y + 0.5f); });
  }
}

void Canvas::FillDisc(Vector2 centre, float r, const Paint& p, float opacity, Blend blend) {
  if (r <= 0) return;
  const Region g = Clip({static_cast<int>(std::floor(centre.x - r - 1)), static_cast<int>(std::floor(centre.y - r - 1)),
                         static_cast<int>(std::ceil(centre.x + r + 1)), static_cast<int>(std::ceil(centre.y + r + 1))},
                        w_, h_);
  auto run = [&](auto composite) {
    for (int y = g.y0; y < g.y1; ++y) {
      Px* row = &px_[static_cast<size_t>(y) * w_];
      const float dy = y + 0.5f - centre.y;
      for (int x = g.x0; x < g.x1; ++x) {
        const float dx = x + 0.5f - centre.x;
        const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f) * opacity;
        if (cover <= 0.0005f) continue;
        composite(row[x], p.At(x + 0.5f, y + 0.5f), cover);
      }
    }
  };
  switch (blend) {
    case Blend::Normal: run(Composite<Blend::Normal>); break;
    case Blend::Add: run(Composite<Blend::Add>); break;
    case Blend::Multiply: run(Composite<Blend::Multiply>); break;
    case Blend::Screen: run(Composite<Blend::Screen>); break;
    case Blend::Atop: run(Composite<Blend::Atop>); break;
  }
}

void Canvas::FillPath(const Path& path, const Paint& p, float opacity, Blend blend) {
  Fill(Rasterize(path, w_, h_), p, opacity, blend);
}

void Canvas::Shade(const Mask& m, const std::function<Color(int, int)>& f, Blend blend) {
  const Region g = Clip(m.box, std::min(w_, m.width), std::min(h_, m.height));
  if (!g.empty()) FillBlend(px_, w_, m, g, 1.0f, blend, f);
}

void Canvas::Shade(const std::function<Color(int, int)>& f, Blend blend) {
  for (int y = 0; y < h_; ++y) {
    Px* row = &px_[static_cast<size_t>(y) * w_];
    for (int x = 0; x < w_; ++x) {
      const Color c = f(x, y);
      switch (blend) {
        case Blend::Normal: Composite<Blend::Normal>(row[x], c, 1); break;
        case Blend::Add: Composite<Blend::Add>(row[x], c, 1); break;
        case Blend::Multiply: Composite<Blend::Multiply>(row[x], c, 1); break;
        case Blend::Screen: Composite<Blend::Screen>(row[x], c, 1); break;
        case Blend::Atop: Composite<Blend::Atop>(row[x], c, 1); break;
      }
    }
  }
}

void Canvas::Shadow(const Mask& m, float sigma, float dx, float dy, Color c) {
  Fill(Blur(Shift(m, dx, dy), sigma), Paint(c));
}

void Canvas::DrawImage(const Image& img, float x, float y, float scale, float opacity) {
  if (img.empty() || scale <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(w_, static_cast<int>(std::ceil(x + img.width * scale)));
  const int y1 = std::min(h_, static_cast<int>(std::ceil(y + img.height * scale)));
  auto src = [&img](int sx, int sy) -> Px {
    if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) return {};
    const Rgba8 p = img.at(sx, sy);
    const float a = p.a / 255.0f;
    return {p.r / 255.0f * a, p.g / 255.0f * a, p.b / 255.0f * a, a};
  };
  for (int ty = y0; ty < y1; ++ty) {
    for (int tx = x0; tx < x1; ++tx) {
      const float sx = (tx + 0.5f - x) / scale - 0.5f;
      const float sy = (ty + 0.5f - y) / scale - 0.5f;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const float fx = sx - ix, fy = sy - iy;
      const Px p00 = src(ix, iy), p10 = src(ix + 1, iy), p01 = src(ix, iy + 1), p11 = src(ix + 1, iy + 1);
      auto mix = [&](float Px::*ch) {
        return (p00.*ch * (1 - fx) + p10.*ch * fx) * (1 - fy) + (p01.*ch * (1 - fx) + p11.*ch * fx) * fy;
      };
      const float a = mix(&Px::a) * opacity;
      if (a <= 0) continue;
      Px& d = px(tx, ty);
      const float k = 1 - a;
      d.r = mix(&Px::r) * opacity + d.r * k;
      d.g = mix(&Px::g) * opacity + d.g * k;
      d.b = mix(&Px::b) * opacity + d.b * k;
      d.a = a + d.a * k;
    }
  }
}

void Canvas::DrawCanvas(const Canvas& other, float x, float y, float opacity) {
  // Whole-pixel placement keeps layered parts crisp.
  const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
  for (int sy = 0; sy < other.h_; ++sy) {
    const int ty = sy + oy;
    if (ty < 0 || ty >= h_) continue;
    for (int sx = 0; sx < other.w_; ++sx) {
      const int tx = sx + ox;
      if (tx < 0 || tx >= w_) continue;
      const Px& s = other.px(sx, sy);
      const float a = s.a * opacity;
      if (a <= 0) continue;
      Px& d = px(tx, ty);
      const float k = 1 - a;
      d.r = s.r * opacity + d.r * k;
      d.g = s.g * opacity + d.g * k;
      d.b = s.b * opacity + d.b * k;
      d.a = a + d.a * k;
    }
  }
}

Canvas Canvas::Resized(int w, int h) const {
  Canvas out(w, h);
  if (w_ == 0 || h_ == 0) return out;
  struct Tap {
    int i0, i1;
    float t;
  };
  auto taps = [](int n, int from) {
    std::vector<Tap> t(static_cast<size_t>(n));
    const float k = static_cast<float>(from) / n;
    for (int i = 0; i < n; ++i) {
      const float f = std::clamp((i + 0.5f) * k - 0.5f, 0.0f, static_cast<float>(from - 1));
      const int i0 = static_cast<int>(f);
      t[i] = {i0, std::min(i0 + 1, from - 1), f - static_cast<float>(i0)};
    }
    return t;
  };
  const std::vector<Tap> tx = taps(w, w_), ty = taps(h, h_);
  // Columns first into a strip per source row, then rows.
  std::vector<Px> strip(static_cast<size_t>(w) * h_);
  for (int y = 0; y < h_; ++y) {
    const Px* src = &px_[static_cast<size_t>(y) * w_];
    Px* dst = &strip[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) {
      const Px& a = src[tx[x].i0];
      const Px& b = src[tx[x].i1];
      const float t = tx[x].t, u = 1 - t;
      dst[x] = {a.r * u + b.r * t, a.g * u + b.g * t, a.b * u + b.b * t, a.a * u + b.a * t};
    }
  }
  for (int y = 0; y < h; ++y) {
    const Px* a = &strip[static_cast<size_t>(ty[y].i0) * w];
    const Px* b = &strip[static_cast<size_t>(ty[y].i1) * w];
    const float t = ty[y].t, u = 1 - t;
    Px* dst = &out.px_[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x)
      dst[x] = {a[x].r * u + b[x].r * t, a[x].g * u + b[x].g * t, a[x].b * u + b[x].b * t, a[x].a * u + b[x].a * t};
  }
  return out;
}

Mask Canvas::Alpha() const {
  Mask m(w_, h_);
  for (size_t i = 0; i < px_.size(); ++i) m.a[i] = px_[i].a;
  return m;
}

Image Canvas::ToImage(bool dither) const {
  static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Image img(w_, h_);
  for (int y = 0; y < h_; ++y) {
    const Px* row = &px_[static_cast<size_t>(y) * w_];
    Rgba8* out = &img.pixels[static_cast<size_t>(y) * w_];
    for (int x = 0; x < w_; ++x) {
      const Px& p = row[x];
      const float a = std::min(std::max(p.a, 0.0f), 1.0f);
      const int ia = static_cast<int>(a * 255 + 0.5f);
      if (ia == 0) {
        out[x] = {0, 0, 0, 0};
        continue;
      }
      const float off = dither ? kBayer[y & 3][x & 3] * (1.0f / 16) + (0.5f / 16 - 0.5f) + 0.5f : 0.5f;
      const float k = 255.0f / a;
      auto ch = [k, off](float v) {
        const int i = static_cast<int>(std::max(v * k + off, 0.0f));
        return static_cast<uint8_t>(std::min(i, 255));
      };
      out[x] = {ch(p.r), ch(p.g), ch(p.b), static_cast<uint8_t>(ia)};
    }
  }
  return img;
}

}  // namespace bg::Art
