#include "engine/raster.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace bg {
namespace {

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

PremulImage Premultiply(const Image& img) {
  PremulImage p;
  p.width = img.width;
  p.height = img.height;
  p.px.resize(img.pixels.size());
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgba8 c = img.pixels[i];
    const uint32_t a = c.a;
    p.px[i] = Pack((c.r * a + 127) / 255, (c.g * a + 127) / 255, (c.b * a + 127) / 255, a);
  }
  return p;
}

PremulImage Halve(const PremulImage& s) {
  PremulImage d;
  d.width = std::max(1, s.width / 2);
  d.height = std::max(1, s.height / 2);
  d.px.resize(static_cast<size_t>(d.width) * d.height);
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      uint32_t acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(s.width - 1, x * 2 + dx), sy = std::min(s.height - 1, y * 2 + dy);
          uint32_t v = s.px[static_cast<size_t>(sy) * s.width + sx];
          for (int k = 0; k < 4; ++k) acc[k] += (v >> (8 * k)) & 255;
        }
      d.px[static_cast<size_t>(y) * d.width + x] = Pack((acc[0] + 2) / 4, (acc[1] + 2) / 4, (acc[2] + 2) / 4, (acc[3] + 2) / 4);
    }
  return d;
}

// Clamped to the picture's edge, so sprites laid edge to edge (cells, outline strips) meet
// without a seam.
inline uint32_t Texel(const PremulImage& s, int x, int y) {
  x = std::clamp(x, 0, s.width - 1);
  y = std::clamp(y, 0, s.height - 1);
  return s.px[static_cast<size_t>(y) * s.width + x];
}

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const MipChain& MipsOf(const std::shared_ptr<const Image>& img) {
  // Keyed by the image itself; art is made once and lives for the program, so entries stay valid.
  static std::map<const Image*, std::pair<std::shared_ptr<const Image>, MipChain>> cache;
  auto it = cache.find(img.get());
  if (it != cache.end()) return it->second.second;
  MipChain chain;
  chain.levels.push_back(Premultiply(*img));
  while (chain.levels.back().width > 8 && chain.levels.back().height > 8 && chain.levels.size() < 6)
    chain.levels.push_back(Halve(chain.levels.back()));
  auto& e = cache[img.get()];
  e.first = img;
  e.second = std::move(chain);
  return e.second;
}

void Framebuffer::Clear(Color c) { std::fill(px.begin(), px.end(), Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), 255)); }

void Framebuffer::FillVerticalGradient(Color top, Color bottom) {
  for (int y = 0; y < height; ++y) {
    float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
    uint32_t v = Pack(ToByte(top.r + (bottom.r - top.r) * t), ToByte(top.g + (bottom.g - top.g) * t),
                      ToByte(top.b + (bottom.b - top.b) * t), 255);
    std::fill(px.begin() + static_cast<ptrdiff_t>(y) * width, px.begin() + static_cast<ptrdiff_t>(y + 1) * width, v);
  }
}

void Framebuffer::FillRect(float fx0, float fy0, float fx1, float fy1, Color c) {
  int x0 = std::max(0, static_cast<int>(std::floor(fx0))), y0 = std::max(0, static_cast<int>(std::floor(fy0)));
  int x1 = std::min(width, static_cast<int>(std::ceil(fx1))), y1 = std::min(height, static_cast<int>(std::ceil(fy1)));
  const uint32_t a = ToByte(c.a), ia = 255 - a;
  const uint32_t r = ToByte(c.r) * a / 255, g = ToByte(c.g) * a / 255, b = ToByte(c.b) * a / 255;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t& d = px[static_cast<size_t>(y) * width + x];
      d = Pack(r + ((d & 255) * ia + 127) / 255, g + (((d >> 8) & 255) * ia + 127) / 255,
               b + (((d >> 16) & 255) * ia + 127) / 255, 255);
    }
}

void Framebuffer::Draw(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy,
                       float sw, float sh, const ClipRect* clip) {
  if (!img || img->empty() || tint.a <= 0.002f || sw <= 0 || sh <= 0) return;
  // Screen size of one source pixel decides the mip level.
  const float lenU = q.axisU.magnitude(), lenV = q.axisV.magnitude();
  const float scale = std::min(lenU, lenV);
  if (scale <= 1e-6f) return;
  const MipChain& chain = MipsOf(img);
  size_t level = 0;
  float f = 1;
  while (level + 1 < chain.levels.size() && scale * f < 0.6f) {
    ++level;
    f *= 2;
  }
  const PremulImage& src = chain.levels[level];
  const float lsx = sx / f, lsy = sy / f, lsw = sw / f, lsh = sh / f;
  // The quad in this level's pixels.
  const Vector2 aU = q.axisU * f, aV = q.axisV * f;
  const Vector2 o = q.origin;
  // Screen bounds of the source rectangle.
  Vector2 c[4] = {o, o + aU * lsw, o + aV * lsh, o + aU * lsw + aV * lsh};
  float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
  for (auto& p : c) {
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
  }
  ClipRect cr{0, 0, width, height};
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  int x0 = std::max(cr.x0, static_cast<int>(std::floor(minx))), x1 = std::min(cr.x1, static_cast<int>(std::ceil(maxx)));
  int y0 = std::max(cr.y0, static_cast<int>(std::floor(miny))), y1 = std::min(cr.y1, static_cast<int>(std::ceil(maxy)));
  if (x0 >= x1 || y0 >= y1) return;
  // Inverse of [aU aV].
  const float det = aU.x * aV.y - aV.x * aU.y;
  if (std::fabs(det) < 1e-12f) return;
  const float iux = aV.y / det, iuy = -aV.x / det, ivx = -aU.y / det, ivy = aU.x / det;
  const int tr = static_cast<int>(std::clamp(tint.r, 0.0f, 1.0f) * 256), tg = static_cast<int>(std::clamp(tint.g, 0.0f, 1.0f) * 256);
  const int tb = static_cast<int>(std::clamp(tint.b, 0.0f, 1.0f) * 256), ta = static_cast<int>(std::clamp(tint.a, 0.0f, 1.0f) * 256);
  const float uMin = lsx, uMax = lsx + lsw, vMin = lsy, vMax = lsy + lsh;
  for (int y = y0; y < y1; ++y) {
    const float py = y + 0.5f - o.y;
    float px0 = x0 + 0.5f - o.x;
    float u = lsx + px0 * iux + py * iuy;
    float v = lsy + px0 * ivx + py * ivy;
    uint32_t* row = &px[static_cast<size_t>(y) * width];
    for (int x = x0; x < x1; ++x, u += iux, v += ivx) {
      if (u < uMin || v < vMin || u >= uMax || v >= vMax) continue;
      // Bilinear sample at the texel centres.
      const float fu = u - 0.5f, fv = v - 0.5f;
      const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
      const int wu = static_cast<int>((fu - iu) * 256), wv = static_cast<int>((fv - iv) * 256);
      const uint32_t t00 = Texel(src, iu, iv), t10 = Texel(src, iu + 1, iv);
      const uint32_t t01 = Texel(src, iu, iv + 1), t11 = Texel(src, iu + 1, iv + 1);
      if ((t00 | t10 | t01 | t11) == 0) continue;
      uint32_t ch[4];
      for (int k = 0; k < 4; ++k) {
        const int s = 8 * k;
        const int a0 = ((t00 >> s) & 255) * (256 - wu) + ((t10 >> s) & 255) * wu;
        const int a1 = ((t01 >> s) & 255) * (256 - wu) + ((t11 >> s) & 255) * wu;
        ch[k] = static_cast<uint32_t>((a0 * (256 - wv) + a1 * wv) >> 16);
      }
      // Tint (premultiplied): colour channels by tint colour and alpha, alpha by tint alpha.
      const uint32_t sa = (ch[3] * ta) >> 8;
      if (sa == 0) continue;
      const uint32_t sr = (((ch[0] * tr) >> 8) * ta) >> 8;
      const uint32_t sg = (((ch[1] * tg) >> 8) * ta) >> 8;
      const uint32_t sb = (((ch[2] * tb) >> 8) * ta) >> 8;
      uint32_t& d = row[x];
      const uint32_t ia = 255 - std::min(255u, sa);
      d = Pack(std::min(255u, sr + (((d & 255) * ia + 127) / 255)), std::min(255u, sg + ((((d >> 8) & 255) * ia + 127) / 255)),
               std::min(255u, sb + ((((d >> 16) & 255) * ia + 127) / 255)), 255);
    }
  }
}

void Framebuffer::DrawMask(const uint8_t* mask, int w, int h, int pitch, int x, int y, Color c, const ClipRect* clip) {
  ClipRect cr{0, 0, width, height};
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  const uint32_t cr8 = ToByte(c.r), cg8 = ToByte(c.g), cb8 = ToByte(c.b), ca8 = ToByte(c.a);
  for (int j = 0; j < h; ++j) {
    const int dy = y + j;
    if (dy < cr.y0 || dy >= cr.y1) continue;
    for (int i = 0; i < w; ++i) {
      const int dx = x + i;
      if (dx < cr.x0 || dx >= cr.x1) continue;
      const uint32_t a = (mask[j * pitch + i] * ca8 + 127) / 255;
      if (!a) continue;
      uint32_t& d = px[static_cast<size_t>(dy) * width + dx];
      const uint32_t ia = 255 - a;
      d = Pack((cr8 * a + (d & 255) * ia + 127) / 255, (cg8 * a + ((d >> 8) & 255) * ia + 127) / 255,
               (cb8 * a + ((d >> 16) & 255) * ia + 127) / 255, 255);
    }
  }
}

Image Framebuffer::ToImage() const {
  Image img(width, height);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t v = px[i];
    img.pixels[i] = {static_cast<uint8_t>(v & 255), static_cast<uint8_t>((v >> 8) & 255),
                     static_cast<uint8_t>((v >> 16) & 255), 255};
  }
  return img;
}

}  // namespace bg
