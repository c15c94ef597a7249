/*
 * Paints masks, discs and pictures into a buffer of premultiplied float pixels, then turns that
 * buffer into 8-bit straight-alpha images. Mask fills narrow the work to the mask's box and go
 * through FillBlend, which picks the blend once so that the pixel loop has no branch on it.
 * FillDisc and the whole-picture Shade run their own loops but share Composite, while DrawImage
 * and DrawCanvas do source-over themselves because their pixels are already premultiplied. Each
 * call changes the pixels at once, so the order of calls is the order of the layers.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>

namespace bg::Art {

// Negative sizes become zero. `px_` is sized from `w_` and `h_`, so it must stay declared after
// them. Its pixels start clear.
Canvas::Canvas(int w, int h) : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(static_cast<size_t>(w_) * h_) {}

namespace {

using Region = Mask::Box;

// Lays the straight-alpha colour `c` over the premultiplied pixel `d`, with the coverage scaling
// the colour's alpha. Normal, for example: white at a = 0.5 over opaque black gives r = 1 * 0.5 +
// 0 * 0.5 = 0.5 and alpha 0.5 + 1 * 0.5 = 1.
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
    // Alpha is raised first because the channels are capped by the new value: a premultiplied
    // channel above its alpha would come out brighter than full once alpha is divided out.
    d.a = std::min(1.0f, d.a + a);
    d.r = std::min(d.a, d.r + c.r * a);
    d.g = std::min(d.a, d.g + c.g * a);
    d.b = std::min(d.a, d.b + c.b * a);
  } else if constexpr (B == Blend::Multiply) {
    // Alpha stays as it was, so clear pixels stay clear. With a = 0.5 and c.r = 0.2 the red is
    // scaled by 0.5 + 0.1 = 0.6.
    d.r *= 1 - a + a * c.r;
    d.g *= 1 - a + a * c.g;
    d.b *= 1 - a + a * c.b;
  } else if constexpr (B == Blend::Screen) {
    const float sr = c.r * a, sg = c.g * a, sb = c.b * a;
    // Alpha screens like the channels, 0.5 on 0.5 giving 0.75, and must be updated before them
    // since it is their cap.
    d.a = a + d.a - a * d.a;
    d.r = std::min(sr + d.r - sr * d.r, d.a);
    d.g = std::min(sg + d.g - sg * d.g, d.a);
    d.b = std::min(sb + d.b - sb * d.b, d.a);
  } else {  // Atop
    // The source is weighted by the alpha already there, so a clear pixel takes nothing, and `d.a`
    // is left alone.
    const float k = 1 - a, s = a * d.a;
    d.r = c.r * s + d.r * k;
    d.g = c.g * s + d.g * k;
    d.b = c.b * s + d.b * k;
  }
}

template <Blend B, class ColourAt>
void FillWith(std::vector<Canvas::Px>& px, int stride, const Mask& m, Region g, float opacity, ColourAt&& colourAt) {
  // The mask and the canvas may differ in width, so each row pointer steps by its own. `g` must
  // lie inside both.
  for (int y = g.y0; y < g.y1; ++y) {
    const float* row = &m.a[static_cast<size_t>(y) * m.width];
    Canvas::Px* out = &px[static_cast<size_t>(y) * stride];
    for (int x = g.x0; x < g.x1; ++x) {
      const float cover = row[x] * opacity;
      // Less than an eighth of one 8-bit step (0.0005 * 255 = 0.13), so the colour function need
      // not be called.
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
  // Mask and canvas share their top-left corner; what reaches past either of them is dropped.
  const Region g = m.box.Clipped(std::min(w_, m.width), std::min(h_, m.height));
  if (g.empty()) return;
  if (p.kind() == Paint::Kind::Solid) {
    // A solid paint has one colour everywhere, so it is read once instead of at each pixel.
    const Color c = p.At(0, 0);
    FillBlend(px_, w_, m, g, opacity, blend, [c](int, int) { return c; });
  } else {
    // Gradients are read at pixel centres, half a pixel in from the whole coordinates.
    FillBlend(px_, w_, m, g, opacity, blend, [&p](int x, int y) { return p.At(x + 0.5f, y + 0.5f); });
  }
}

void Canvas::FillDisc(Vector2 centre, float r, const Paint& p, float opacity, Blend blend) {
  if (r <= 0) return;
  // The box is a pixel wider than the radius on each side because the soft edge reaches half a
  // pixel beyond it.
  const Region g = Region{static_cast<int>(std::floor(centre.x - r - 1)),
                          static_cast<int>(std::floor(centre.y - r - 1)), static_cast<int>(std::ceil(centre.x + r + 1)),
                          static_cast<int>(std::ceil(centre.y + r + 1))}
                       .Clipped(w_, h_);
  auto run = [&](auto composite) {
    for (int y = g.y0; y < g.y1; ++y) {
      Px* row = &px_[static_cast<size_t>(y) * w_];
      const float dy = y + 0.5f - centre.y;
      for (int x = g.x0; x < g.x1; ++x) {
        const float dx = x + 0.5f - centre.x;
        // Coverage falls from 1 to 0 over one pixel centred on the rim: for r = 10, a distance of
        // 10 gives 0.5 and 10.3 gives 0.2.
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
  // Rasterised at the canvas's size, so path coordinates are canvas pixels.
  Fill(Rasterize(path, w_, h_), p, opacity, blend);
}

void Canvas::Shade(const Mask& m, const std::function<Color(int, int)>& f, Blend blend) {
  // `f` gets whole pixel indices; a function that wants the centre adds 0.5 itself.
  const Region g = m.box.Clipped(std::min(w_, m.width), std::min(h_, m.height));
  if (!g.empty()) FillBlend(px_, w_, m, g, 1.0f, blend, f);
}

void Canvas::Shade(const std::function<Color(int, int)>& f, Blend blend) {
  // Coverage is 1 throughout, so only the alpha that `f` returns decides how strongly a pixel
  // changes.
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
  // The scale is a divisor below, so zero must not get through.
  if (img.empty() || scale <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(w_, static_cast<int>(std::ceil(x + img.width * scale)));
  const int y1 = std::min(h_, static_cast<int>(std::ceil(y + img.height * scale)));
  // Texels are premultiplied before they are mixed, so the colour of a clear texel cannot bleed
  // into its neighbours. Reads outside the picture are clear, which softens its border.
  auto src = [&img](int sx, int sy) -> Px {
    if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) return {};
    const Rgba8 p = img.at(sx, sy);
    const float a = p.a / 255.0f;
    return {p.r / 255.0f * a, p.g / 255.0f * a, p.b / 255.0f * a, a};
  };
  for (int ty = y0; ty < y1; ++ty) {
    for (int tx = x0; tx < x1; ++tx) {
      // Maps the target pixel's centre back to the source, where whole numbers are texel centres.
      // With x = 10 and scale = 2, tx = 10 gives 0.5 / 2 - 0.5 = -0.25.
      const float sx = (tx + 0.5f - x) / scale - 0.5f;
      const float sy = (ty + 0.5f - y) / scale - 0.5f;
      // Floor, not a plain cast, because the position can be negative: -0.25 must give texel -1
      // with fraction 0.75, whereas a cast would give 0.
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const float fx = sx - ix, fy = sy - iy;
      const Px p00 = src(ix, iy), p10 = src(ix + 1, iy), p01 = src(ix, iy + 1), p11 = src(ix + 1, iy + 1);
      auto mix = [&](float Px::*ch) {
        return (p00.*ch * (1 - fx) + p10.*ch * fx) * (1 - fy) + (p01.*ch * (1 - fx) + p11.*ch * fx) * fy;
      };
      // The mixed channels already carry their alpha, so each is scaled by the opacity alone.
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
      // Source pixels are premultiplied, so opacity scales all four channels alike.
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
  // With no source pixel to read, the result stays clear.
  if (w_ == 0 || h_ == 0) return out;
  struct Tap {
    int i0, i1;
    float t;
  };
  auto taps = [](int n, int from) {
    std::vector<Tap> t(static_cast<size_t>(n));
    const float k = static_cast<float>(from) / n;
    for (int i = 0; i < n; ++i) {
      // Finds the source position of an output centre and clamps it so that the borders repeat the
      // edge pixel. Going from 4 to 2 pixels, k = 2 and i = 0 gives 0.5, an even mix of pixels 0
      // and 1; i = 1 gives 2.5, mixing 2 and 3.
      const float f = std::clamp((i + 0.5f) * k - 0.5f, 0.0f, static_cast<float>(from - 1));
      const int i0 = static_cast<int>(f);
      t[i] = {i0, std::min(i0 + 1, from - 1), f - static_cast<float>(i0)};
    }
    return t;
  };
  // The taps depend only on the column or the row, so they are worked out once per axis.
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
  // Blends two finished strip rows. The strip has the new width but the old height, so its rows
  // are picked by source index.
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

Image Canvas::ToImage(bool dither) const { return ToImage(0, 0, w_, h_, dither); }

Image Canvas::ToImage(int x0, int y0, int w, int h, bool dither) const {
  static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    Rgba8* out = &img.pixels[static_cast<size_t>(y) * w];
    const int sy = y0 + y;
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x;
      // What lies outside the canvas is clear, as on a fresh canvas it would be copied onto.
      if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) {
        out[x] = {0, 0, 0, 0};
        continue;
      }
      const Px& p = px(sx, sy);
      const float a = std::min(std::max(p.a, 0.0f), 1.0f);
      // Alpha is rounded without dither. Where it rounds to zero the pixel is written clear, which
      // also keeps the division below away from zero.
      const int ia = static_cast<int>(a * 255 + 0.5f);
      if (ia == 0) {
        out[x] = {0, 0, 0, 0};
        continue;
      }
      // The dithered offset runs from 1/32 to 31/32 over a 4 x 4 tile and averages 0.5, the plain
      // rounding offset. A value of 100.25 becomes 101 in the 4 cells of 16 whose offset is at
      // least 0.75, and 100 in the rest.
      const float off = dither ? kBayer[y & 3][x & 3] * (1.0f / 16) + (0.5f / 16 - 0.5f) + 0.5f : 0.5f;
      // Divides alpha out and scales to bytes in one factor: a channel of 0.25 at alpha 0.5 gives
      // 0.25 * 510 = 127.5.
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
