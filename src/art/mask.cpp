/*
 * Turns vector outlines into per-pixel coverage and combines, blurs and moves the resulting masks.
 * Rasterize flattens a path, AddEdge splits its edges at the picture's sides, AccumulateLine
 * records signed area changes, and a running sum along each row turns these into coverage. The
 * operations after it return new masks and leave their inputs untouched. They share one rule:
 * pixels outside a mask's box are zero, so most loops visit only the box, and an operation that
 * spreads coverage must widen it. Grow and Shrink are built on Blur, by picking a new edge level
 * out of the blurred ramp.
 */
#include "art/mask.h"

#include <algorithm>
#include <cmath>

namespace bg::Art {
namespace {

// Adds one edge to the coverage accumulator (signed area per cell; a running sum along each row
// then yields the winding coverage). The edge must already lie within 0 <= x <= width.
void AccumulateLine(std::vector<float>& acc, int stride, int height, Vector2 p0, Vector2 p1) {
  // A horizontal edge spans no height, so it adds no winding; returning here also avoids a
  // division by zero in the slope.
  if (p0.y == p1.y) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    // Edges are walked downwards; the sign remembers the original direction, so opposite sides of
    // a shape cancel in the running sum.
    dir = -1;
  }
  const float ystart = std::max(p0.y, 0.0f);
  const float yend = std::min(p1.y, static_cast<float>(height));
  if (ystart >= yend) return;
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  // The part above the picture is skipped, so x has to be advanced along the slope to where the
  // first visible row begins.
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
    // The left cell stays at least one short of the end, because the cell after it is written too.
    // An edge lying exactly on x = width therefore uses cells width and width + 1, both inside the
    // stride.
    const int x0i = std::clamp(static_cast<int>(std::floor(x0)), 0, maxIndex - 1);
    const int x1i = std::clamp(static_cast<int>(std::ceil(x1)), 0, maxIndex);
    // Within one column the edge's mean x decides the split. A full-height vertical edge at x =
    // 2.25 adds 0.75 to cell 2 and 0.25 to cell 3, so the running sum reads 0.75 and then 1.
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x + xnext) - static_cast<float>(x0i);
      row[x0i] += d * (1 - xmf);
      row[x0i + 1] += d * xmf;
    } else {
      // A flatter edge crosses several columns, and s is the share of its height spent in each
      // whole one. From x = 0.5 to 2.5 over a full row, s is 0.5 and the cells receive 0.0625,
      // 0.4375, 0.4375 and 0.0625. The shares must add up to d, or the error would smear along the
      // rest of the row.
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
  // Holds the start, at most one crossing for each side of the picture, and the end.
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
  // The left side is tested first, so an edge running right to left finds its crossings in reverse
  // order.
  if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
  ts[n++] = 1;
  for (int i = 0; i + 1 < n; ++i) {
    const Vector2 a = p0 + (p1 - p0) * ts[i];
    const Vector2 b = p0 + (p1 - p0) * ts[i + 1];
    // Clamping comes after splitting, so each piece is either inside and unchanged or becomes a
    // vertical line on the border. Clamping the whole edge at once would change its slope inside
    // the picture.
    AccumulateLine(acc, stride, height, clampx(a), clampx(b));
  }
}

using Region = Mask::Box;

Region Grown(Region r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }
// Boxes that do not meet give an inverted result, which empty() reports as empty and loops skip.
Region Intersect(Region a, Region b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// Empty boxes are ignored, since a default one sits at the origin and would stretch the result to
// there.
Region Cover(Region a, Region b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Slides a window of 2r + 1 pixels, adding the pixel that enters and dropping the one that leaves,
// so the cost does not depend on r. Pixels outside g count as zero while the divisor stays fixed.
// src and dst must be different buffers, because the pixels being dropped are read again after
// their outputs are written.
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
  // One running sum per column lets the vertical pass go through memory row by row.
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

float NormalCdf(float z) { return 0.5f * Mathf::Erfc(-z / std::sqrt(2.0f)); }
float NormalPdf(float z) { return Mathf::Exp(-0.5f * z * z) / std::sqrt(2 * Mathf::PI); }

}  // namespace

float Mask::Sample(float x, float y) const {
  // Moves from pixel space to a grid where whole numbers are pixel centres: Sample(0.5, 0.5) gives
  // exactly pixel (0, 0), and Sample(0, 0.5) gives half of it, blended with the zero outside.
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto get = [this](int xi, int yi) { return (xi < 0 || yi < 0 || xi >= width || yi >= height) ? 0.0f : at(xi, yi); };
  const float top = get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx;
  const float bot = get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bot * fy;
}

float Mask::Sum() const {
  // Summed in double, as a float total would lose small coverages once it grows large.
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
  // Without polygons the bounds still hold their 1e30 start values, which do not fit the int
  // conversions below.
  if (polys.empty()) return m;
  // Coverage left of the shape is zero, so the running sums start at its left edge.
  const Region r = Region{static_cast<int>(std::floor(minx)), static_cast<int>(std::floor(miny)),
                          static_cast<int>(std::ceil(maxx)) + 2, static_cast<int>(std::ceil(maxy)) + 1}
                       .Clipped(width, height);
  if (r.empty()) return m;
  // Two spare cells per row take what edges on the right border write past the last pixel.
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
      // The absolute value makes the outline's direction irrelevant, and the cap turns a winding
      // of 2, from overlapping parts running the same way, into full coverage. Overlaps running
      // opposite ways cancel into a hole.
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
    // Rounded outwards so no occupied pixel is lost: columns 3 to 7 become 1 to 4, which covers 2
    // to 8.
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
    // Averaging pairs of pixels already adds a variance of 0.25, which is taken off before halving
    // for the smaller scale. A sigma of 3 becomes about 1.48; a sigma of 8 becomes about 3.99, so
    // the call halves once more.
    const Mask blurred = Blur(half, std::sqrt(sigma * sigma - 0.25f) * 0.5f);
    Mask out(m.width, m.height);
    out.box =
        Region{2 * blurred.box.x0 - 1, 2 * blurred.box.y0 - 1, 2 * blurred.box.x1 + 1, 2 * blurred.box.y1 + 1}.Clipped(
            m.width, m.height);
    // Back to full size: each full pixel sits a quarter of a half pixel from its nearest
    // half-size neighbour, so rows and then columns blend with weights 3/4 and 1/4.
    auto tap = [](const float* line, int n, int i) { return line[std::clamp(i, 0, n - 1)]; };
    std::vector<float> rows(static_cast<size_t>(m.width) * hh, 0.0f);
    for (int y = blurred.box.y0; y < blurred.box.y1; ++y) {
      const float* line = &blurred.a[static_cast<size_t>(y) * hw];
      float* dst = &rows[static_cast<size_t>(y) * m.width];
      for (int x = out.box.x0; x < out.box.x1; ++x) {
        // Full pixel 5 has its centre at 2.75 in half-size units, between the centres 2.5 and 3.5,
        // so it takes 3/4 of pixel 2 and 1/4 of pixel 3.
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
  // A box of width w has variance (w * w - 1) / 12, and variances of successive passes add up. For
  // sigma 2 the ideal width is 4.12, which lies between the odd widths 3 and 5.
  const float wIdeal = std::sqrt(12 * sigma * sigma / passes + 1);
  int wl = static_cast<int>(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const float mIdeal = (12 * sigma * sigma - passes * wl * wl - 4 * passes * wl - 3 * passes) / (-4.0f * wl - 4);
  // How many passes use the narrower box; the others use the wider. For sigma 2 this is 1.5
  // rounded to 2, giving widths 3, 3 and 5, radii 1, 1 and 2, and a spread of 4.
  const int mCount = static_cast<int>(std::round(mIdeal));
  int radii[passes], spread = 0;
  for (int i = 0; i < passes; ++i) spread += radii[i] = ((i < mCount ? wl : wu) - 1) / 2;
  // Only the occupied part of the mask, widened by how far the blur reaches, needs the work.
  const Region g = Grown(m.box, spread).Clipped(m.width, m.height);
  Mask out = m;
  out.box = g;
  std::vector<float> tmp(out.a.size(), 0.0f);
  for (int i = 0; i < passes; ++i) {
    if (radii[i] <= 0) continue;
    // The horizontal pass fills tmp and the vertical one writes back, so out.a holds the finished
    // result after every round.
    BoxBlurH(out.a, tmp, m.width, g, radii[i]);
    BoxBlurV(tmp, out.a, m.width, g, radii[i]);
  }
  return out;
}

Mask Shift(const Mask& m, float dx, float dy) {
  // Every pixel blends the same four neighbours with the same weights.
  Mask out(m.width, m.height);
  // Each output pixel looks back by the shift. With dx = 1.25, ix is -2 and fx is 0.75, so pixel x
  // takes 1/4 of x - 2 and 3/4 of x - 1.
  const int ix = static_cast<int>(std::floor(-dx)), iy = static_cast<int>(std::floor(-dy));
  const float fx = -dx - static_cast<float>(ix), fy = -dy - static_cast<float>(iy);
  const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
  auto get = [&m](int x, int y) { return (x < 0 || y < 0 || x >= m.width || y >= m.height) ? 0.0f : m.at(x, y); };
  // The extra pixel on each side makes room for the blend with a neighbour when the shift is
  // fractional.
  out.box =
      Region{m.box.x0 - ix - 1, m.box.y0 - iy - 1, m.box.x1 - ix + 1, m.box.y1 - iy + 1}.Clipped(m.width, m.height);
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

// The result has the size of m; where n is smaller, the pixels beyond it stay zero.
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
  // The box of m stays valid, because removing coverage can only lower values.
  Mask out = m;
  const Region g = Intersect(m.box, n.box);
  for (int y = g.y0; y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x)
      if (x < n.width && y < n.height) out.at(x, y) *= 1 - n.at(x, y);
  return out;
}

Mask Union(const Mask& m, const Mask& n) {
  Mask out = m;
  // The result keeps the size of m, so whatever part of n lies beyond it is dropped.
  const Region g = Intersect(n.box, {0, 0, m.width, m.height});
  for (int y = g.y0; y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x) {
      float& v = out.at(x, y);
      const float w = n.at(x, y);
      // Overlapping coverage combines without passing 1: 0.5 with 0.5 gives 0.75.
      v = v + w - v * w;
    }
  out.box = Cover(m.box, g);
  return out;
}

Mask Invert(const Mask& m) {
  Mask out = m;
  for (float& v : out.a) v = 1 - v;
  // The zeros outside the old box have become ones, so the box must grow to the whole picture.
  out.box = {0, 0, m.width, m.height};
  return out;
}

Mask Scaled(const Mask& m, float k) {
  Mask out = m;
  // Zero stays zero under scaling, so the box needs no change.
  for (float& v : out.a) v = std::clamp(v * k, 0.0f, 1.0f);
  return out;
}

// A straight edge blurred by a Gaussian of deviation s falls off as the normal distribution, so the
// level the blur takes r pixels out (or in) marks the moved edge; rescaling around that level by
// the local slope keeps the new edge about one pixel soft. The ramp is kept clear of 0 and 1 so
// nothing leaks far outside (or stays partly clear deep inside).
namespace {
Mask MoveEdge(const Mask& m, float r, bool outwards) {
  // Wider moves use a wider blur, which keeps z at 1.5 or below and the level away from 0 and 1,
  // where the ramp is too flat to place an edge.
  const float sigma = std::max(r / 1.5f, 1.0f);
  const float z = r / sigma;
  const float level = outwards ? NormalCdf(-z) : NormalCdf(z);
  const float room = outwards ? level : 1 - level;
  // Half the height of the ramp, which is one pixel of slope unless the cap applies. Growing by
  // 1.5 gives sigma 1 and level 0.067; the slope asks for 0.065, but the cap holds it to 0.050, so
  // zero blur still maps to zero coverage.
  const float half = std::min(0.5f * NormalPdf(z) / sigma, 0.75f * room);
  Mask b = Blur(m, sigma);
  if (!outwards) b.box = m.box;
  for (int y = b.box.y0; y < b.box.y1; ++y)
    for (int x = b.box.x0; x < b.box.x1; ++x) {
      const size_t i = static_cast<size_t>(y) * m.width + x;
      const float v = std::clamp((b.a[i] - level) / (2 * half) + 0.5f, 0.0f, 1.0f);
      // Comparing with the original means growing never removes coverage and shrinking never adds
      // any, even at thin parts where the straight-edge estimate is poor.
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

// A zero or negative distance returns an unchanged copy, so a negative r does not turn growing
// into shrinking.
Mask Grow(const Mask& m, float r) { return r <= 0 ? m : MoveEdge(m, r, true); }
Mask Shrink(const Mask& m, float r) { return r <= 0 ? m : MoveEdge(m, r, false); }

}  // namespace bg::Art
