#include "engine/raster.h"

#include "engine/blend.h"
#include "engine/raster_internal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace bg {
namespace {

// Each channel must already be within 0..255; a larger value would spill into the next one.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

void PadEdges(PremulImage& p) {
  const int w = p.width, h = p.height, pw = p.pitch;
  for (int y = 1; y <= h; ++y) {
    p.px[static_cast<size_t>(y) * pw] = p.px[static_cast<size_t>(y) * pw + 1];
    p.px[static_cast<size_t>(y) * pw + w + 1] = p.px[static_cast<size_t>(y) * pw + w];
  }
  // The side columns are filled before these full-pitch row copies, so the four corners also
  // receive the nearest picture pixel. In the other order they would stay zero.
  std::copy_n(&p.px[pw], pw, &p.px[0]);
  std::copy_n(&p.px[static_cast<size_t>(h) * pw], pw, &p.px[static_cast<size_t>(h + 1) * pw]);
}

PremulImage Premultiply(const Image& img) {
  PremulImage p;
  p.width = img.width;
  p.height = img.height;
  p.pitch = img.width + 2;
  p.px.assign(static_cast<size_t>(p.pitch) * (img.height + 2), 0);
  p.opaque = true;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba8 c = img.at(x, y);
      const uint32_t a = c.a;
      // A single pixel below 255 clears the flag, which Draw relies on before it copies rows
      // without blending.
      if (a != 255) p.opaque = false;
      // Adding 127 rounds to the nearest value: 200 at alpha 128 is 25727 / 255 = 100. Alpha 255
      // leaves the colour as it was, and alpha 0 gives zero.
      p.px[static_cast<size_t>(y + 1) * p.pitch + x + 1] =
          Pack((c.r * a + 127) / 255, (c.g * a + 127) / 255, (c.b * a + 127) / 255, a);
    }
  PadEdges(p);
  return p;
}

// Averages blocks of 2x2 pixels. Since the colours are premultiplied, transparent pixels add no
// colour of their own to the edges. An odd last column or row is dropped: width 5 becomes 2 and
// reads columns 0 to 3.
PremulImage Halve(const PremulImage& s) {
  PremulImage d;
  d.width = std::max(1, s.width / 2);
  d.height = std::max(1, s.height / 2);
  d.pitch = d.width + 2;
  d.px.assign(static_cast<size_t>(d.pitch) * (d.height + 2), 0);
  d.opaque = s.opaque;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      uint32_t acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // The limits act only on a side one pixel long, where that pixel is counted twice.
          const uint32_t v = s.at(std::min(s.width - 1, x * 2 + dx), std::min(s.height - 1, y * 2 + dy));
          for (int k = 0; k < 4; ++k) acc[k] += (v >> (8 * k)) & 255;
        }
      d.px[static_cast<size_t>(y + 1) * d.pitch + x + 1] =
          Pack((acc[0] + 2) / 4, (acc[1] + 2) / 4, (acc[2] + 2) / 4, (acc[3] + 2) / 4);
    }
  PadEdges(d);
  return d;
}

// Rounds to nearest, so 0.5 becomes 128. An alpha below about 0.002 becomes 0, which the fills
// treat as nothing to draw.
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Factors run from 0 to 256 rather than 255, so 1.0 becomes exactly 256 and 0.5 becomes 128.
// Channels above 1 are cut to 1 and cannot brighten a picture.
TintFactors FactorsOf(Color tint) {
  TintFactors t;
  t.r = static_cast<uint32_t>(std::clamp(tint.r, 0.0f, 1.0f) * 256);
  t.g = static_cast<uint32_t>(std::clamp(tint.g, 0.0f, 1.0f) * 256);
  t.b = static_cast<uint32_t>(std::clamp(tint.b, 0.0f, 1.0f) * 256);
  t.a = static_cast<uint32_t>(std::clamp(tint.a, 0.0f, 1.0f) * 256);
  return t;
}

}  // namespace

namespace {
// Premultiplied copies of the pictures drawn, and resamplings of them, each made once. Both are
// keyed by the picture itself, which the copies keep alive, so a key stays the picture it was.
struct PictureCopies {
  struct Entry {
    std::shared_ptr<const Image> img;
    MipChain chain;
    size_t bytes = 0;
    uint64_t lastFrame = 0;
  };
  std::map<const Image*, Entry> mips;
  size_t mipBytes = 0;
  uint64_t frame = 0;
  uint64_t lastSweep = 0;
};
PictureCopies& Copies() {
  static PictureCopies c;
  return c;
}
void ForgetResampled(const Image* img);
}  // namespace

const MipChain& MipsOf(const std::shared_ptr<const Image>& img) {
  PictureCopies& c = Copies();
  auto it = c.mips.find(img.get());
  if (it != c.mips.end()) {
    it->second.lastFrame = c.frame;
    return it->second.chain;
  }
  MipChain chain;
  chain.levels.push_back(Premultiply(*img));
  while (chain.levels.back().width > 8 && chain.levels.back().height > 8 && chain.levels.size() < 6)
    chain.levels.push_back(Halve(chain.levels.back()));
  auto& e = c.mips[img.get()];
  e.img = img;
  e.chain = std::move(chain);
  for (const PremulImage& l : e.chain.levels) e.bytes += l.px.size() * sizeof(uint32_t);
  e.lastFrame = c.frame;
  c.mipBytes += e.bytes;
  return e.chain;
}

void NewDrawingFrame() {
  PictureCopies& c = Copies();
  ++c.frame;
  // The pictures of a screen left behind (the splash, the menu's backdrop) would otherwise stay
  // copied for the rest of the game. Once the copies are many, those not drawn for a few seconds
  // go; one drawn again is copied again, to the same pixels.
  constexpr size_t kKeptBytes = 16u << 20;
  constexpr uint64_t kIdleFrames = 180;
  if (c.mipBytes <= kKeptBytes || c.frame - c.lastSweep < 60) return;
  c.lastSweep = c.frame;
  for (auto it = c.mips.begin(); it != c.mips.end();) {
    if (c.frame - it->second.lastFrame > kIdleFrames) {
      c.mipBytes -= it->second.bytes;
      ForgetResampled(it->first);
      it = c.mips.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// Bilinear sample of a padded premultiplied picture at (u, v) in its pixels.
inline uint32_t SampleBilinear(const PremulImage& src, float u, float v) {
  // Texel centres lie at half positions, hence the 0.5. The range runs from -1, the left padding,
  // to the last column, whose right neighbour is the right padding, so all four reads stay in the
  // buffer. At u = 0 the padding and column 0 mix half and half, which gives column 0 again.
  const float fu = std::clamp(u - 0.5f, -1.0f, static_cast<float>(src.width - 1));
  const float fv = std::clamp(v - 0.5f, -1.0f, static_cast<float>(src.height - 1));
  const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
  const uint32_t wu = static_cast<uint32_t>((fu - iu) * 256), wv = static_cast<uint32_t>((fv - iv) * 256);
  const uint32_t* t0 = &src.px[static_cast<size_t>(iv + 1) * src.pitch + (iu + 1)];
  const uint32_t t00 = t0[0], t10 = t0[1], t01 = t0[src.pitch], t11 = t0[src.pitch + 1];
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const int sh = 8 * k;
    const uint32_t a0 = ((t00 >> sh) & 255) * (256 - wu) + ((t10 >> sh) & 255) * wu;
    const uint32_t a1 = ((t01 >> sh) & 255) * (256 - wu) + ((t11 >> sh) & 255) * wu;
    // The weights in each direction sum to 256, so the total is scaled by 65536; 32768 is half of
    // that and rounds the shift to nearest.
    out |= std::min(255u, (a0 * (256 - wv) + a1 * wv + 32768) >> 16) << sh;
  }
  return out;
}

// Pictures resampled to the pixel size they are drawn at. Most sprites are drawn at a handful of
// sizes (cells and pieces at the board's scale, give or take the breathing), so a frame becomes
// mostly plain 1:1 blending.
struct SizedKey {
  const Image* img;
  int w, h;
  bool operator==(const SizedKey&) const = default;
};
struct SizedKeyHash {
  size_t operator()(const SizedKey& k) const {
    return std::hash<const void*>()(k.img) ^ (static_cast<size_t>(k.w) * 73856093u) ^
           (static_cast<size_t>(k.h) * 19349663u);
  }
};

}  // namespace

namespace {
std::unordered_map<SizedKey, PremulImage, SizedKeyHash>& ResampledCache() {
  static std::unordered_map<SizedKey, PremulImage, SizedKeyHash> cache;
  return cache;
}
size_t& ResampledBytes() {
  static size_t bytes = 0;
  return bytes;
}
void ForgetResampled(const Image* img) {
  auto& cache = ResampledCache();
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->first.img == img) {
      ResampledBytes() -= it->second.px.size() * sizeof(uint32_t);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

constexpr size_t kResampledBytes = 12u << 20;

const PremulImage& Resampled(const std::shared_ptr<const Image>& img, int w, int h) {
  auto& cache = ResampledCache();
  size_t& bytes = ResampledBytes();
  const MipChain& chain = MipsOf(img);
  // At its own size the picture is its premultiplied copy already: sampling each pixel at its
  // centre gives back exactly that pixel, so no second copy is made (full-screen pictures are).
  if (w == chain.levels[0].width && h == chain.levels[0].height) return chain.levels[0];
  SizedKey key{img.get(), w, h};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Kept bounded, as windows scaling in and out leave a copy at every size they passed; it
  // refills with what is on the screen.
  if (bytes > kResampledBytes) {
    cache.clear();
    bytes = 0;
  }
  const float scale = std::min(static_cast<float>(w) / img->width, static_cast<float>(h) / img->height);
  size_t level = 0;
  float f = 1;
  while (level + 1 < chain.levels.size() && scale * f < 0.6f) {
    ++level;
    f *= 2;
  }
  const PremulImage& src = chain.levels[level];
  PremulImage out;
  out.width = w;
  out.height = h;
  out.pitch = w + 2;
  out.px.assign(static_cast<size_t>(out.pitch) * (h + 2), 0);
  const float ku = static_cast<float>(src.width) / w, kv = static_cast<float>(src.height) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.px[static_cast<size_t>(y + 1) * out.pitch + x + 1] = SampleBilinear(src, (x + 0.5f) * ku, (y + 0.5f) * kv);
  bytes += out.px.size() * 4;
  return cache.emplace(key, std::move(out)).first->second;
}

void Framebuffer::Clear(Color c, const ClipRect* clip) {
  // The alpha of c is ignored, since the framebuffer holds only opaque pixels.
  const uint32_t v = Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
  if (!clip) {
    std::fill(px.begin(), px.end(), v);
    return;
  }
  const ClipRect r = clip->Intersect(screen());
  if (r.empty()) return;
  for (int y = r.y0; y < r.y1; ++y) std::fill_n(&px[static_cast<size_t>(y) * width + r.x0], r.x1 - r.x0, v);
}

void Framebuffer::FillVerticalGradient(Color top, Color bottom) {
  for (int y = 0; y < height; ++y) {
    // A framebuffer one row high takes the top colour instead of dividing by zero. With three
    // rows, t is 0, 0.5 and 1.
    float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
    uint32_t v = Pack(ToByte(top.r + (bottom.r - top.r) * t), ToByte(top.g + (bottom.g - top.g) * t),
                      ToByte(top.b + (bottom.b - top.b) * t), 255);
    std::fill(px.begin() + static_cast<ptrdiff_t>(y) * width, px.begin() + static_cast<ptrdiff_t>(y + 1) * width, v);
  }
}

ClipRect Framebuffer::FillBounds(float fx0, float fy0, float fx1, float fy1, Color c) const {
  // Rounds outwards, so a pixel touched only in part is filled in full: 1.2 to 3.1 covers pixels
  // 1, 2 and 3.
  const ClipRect r{std::max(0, static_cast<int>(std::floor(fx0))), std::max(0, static_cast<int>(std::floor(fy0))),
                   std::min(width, static_cast<int>(std::ceil(fx1))),
                   std::min(height, static_cast<int>(std::ceil(fy1)))};
  return ToByte(c.a) == 0 || r.empty() ? ClipRect{} : r;
}

void Framebuffer::FillRect(float fx0, float fy0, float fx1, float fy1, Color c, const ClipRect* clip) {
  ClipRect box = FillBounds(fx0, fy0, fx1, fy1, c);
  if (clip) box = box.Intersect(*clip);
  const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
  const uint32_t a = ToByte(c.a), ia = 255 - a;
  // Premultiplied and rounded down, so no channel exceeds a, which leaves room for the
  // background's 255 - a share.
  const uint32_t r = ToByte(c.r) * a / 255, g = ToByte(c.g) * a / 255, b = ToByte(c.b) * a / 255;
  if (x0 >= x1 || y0 >= y1 || a == 0) return;
  if (a == 255) {
    const uint32_t solid = Pack(r, g, b, 255);
    for (int y = y0; y < y1; ++y) std::fill_n(&px[static_cast<size_t>(y) * width + x0], x1 - x0, solid);
    return;
  }
  const uint32_t add = Pack(r, g, b, 0);
  for (int y = y0; y < y1; ++y) FillRowOver(&px[static_cast<size_t>(y) * width + x0], x1 - x0, ia, add);
}

void Framebuffer::BlendCopy(const PremulImage& src, int ox, int oy, Color tint, const ClipRect* clip) {
  ClipRect cr{0, 0, width, height};
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  const int x0 = std::max(cr.x0, ox), x1 = std::min(cr.x1, ox + src.width);
  const int y0 = std::max(cr.y0, oy), y1 = std::min(cr.y1, oy + src.height);
  if (x0 >= x1 || y0 >= y1) return;
  const TintFactors t = FactorsOf(tint);
  const bool plain = t.plain();
  for (int y = y0; y < y1; ++y) {
    // The extra 1 in each direction steps over the border. With ox = -3 and x0 = 0, the row starts
    // at picture column 3, index 4 in the padded row.
    const uint32_t* s = &src.px[static_cast<size_t>(y - oy + 1) * src.pitch + (x0 - ox + 1)];
    uint32_t* d = &px[static_cast<size_t>(y) * width + x0];
    if (plain)
      BlendRowOver(s, d, x1 - x0);
    else
      TintRowOver(s, d, x1 - x0, t);
  }
}

DrawGeometry Place(const Image& img, const MipChain& chain, const Quad& q, Color tint, float sx, float sy, float sw,
                   float sh, int width, int height) {
  DrawGeometry g;
  if (img.empty() || tint.a <= 0.002f || sw <= 0 || sh <= 0) return g;
  // Axis-aligned and whole: blend a copy resampled to the drawn size, pixel for pixel.
  if (q.axisU.y == 0 && q.axisV.x == 0 && q.axisU.x > 0 && q.axisV.y > 0 && sx == 0 && sy == 0 && sw == img.width &&
      sh == img.height && !(q.axisU.x == 1 && q.axisV.y == 1)) {
    // Both edges are rounded, not the start and the size, so pictures that meet on screen still
    // meet after rounding: tiles of the board never open a one-pixel gap between them.
    g.left = std::lround(q.origin.x);
    g.top = std::lround(q.origin.y);
    // For an origin at 10.4 and a drawn width of 5.3, the left edge rounds to 10 and the right
    // edge, 15.7, to 16, so w is 6. A neighbour starting at 15.7 also rounds to 16.
    g.w = static_cast<int>(std::lround(q.origin.x + sw * q.axisU.x) - g.left);
    g.h = static_cast<int>(std::lround(q.origin.y + sh * q.axisV.y) - g.top);
    // A copy over twice the screen size would cost much memory for pixels that are mostly off
    // screen, so such a picture takes the general path below, as does one that rounds to no
    // pixels.
    if (g.w > 0 && g.h > 0 && g.w <= 2 * width && g.h <= 2 * height) {
      g.mode = DrawGeometry::kResampled;
      return g;
    }
  }
  // Screen size of one source pixel decides the mip level. A part of a picture (a nine-slice tile)
  // is often squeezed one way only: it takes its level from the less squeezed way, so it stays
  // sharp, and it samples only its own part, so no neighbouring tile bleeds into it.
  g.part = (sx != 0 || sy != 0 || sw != img.width || sh != img.height);
  const float lenU = q.axisU.magnitude(), lenV = q.axisV.magnitude();
  // A tile drawn at 0.1 across and 1 down gets scale 1 and stays at full detail, where a whole
  // picture would get 0.1.
  const float scale = g.part ? std::max(lenU, lenV) : std::min(lenU, lenV);
  if (scale <= 1e-6f) return g;
  while (g.level + 1 < chain.levels.size() && scale * g.f < 0.6f) {
    ++g.level;
    g.f *= 2;
  }
  // The source rectangle shrinks by f while the axes grow by f, so the place on screen is
  // unchanged: 64 source pixels at 0.25 become 16 texels at 1 on level 2, both 16 screen pixels
  // wide.
  g.lsx = sx / g.f, g.lsy = sy / g.f, g.lsw = sw / g.f, g.lsh = sh / g.f;
  g.aU = q.axisU * g.f;
  g.aV = q.axisV * g.f;
  g.o = q.origin;
  // All four corners are needed, as a turned or mirrored quad can have its extremes at any of
  // them.
  const Vector2 c[4] = {g.o, g.o + g.aU * g.lsw, g.o + g.aV * g.lsh, g.o + g.aU * g.lsw + g.aV * g.lsh};
  float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
  for (auto& p : c) {
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
  }
  g.x0 = std::max(0, static_cast<int>(std::floor(minx)));
  g.x1 = std::min(width, static_cast<int>(std::ceil(maxx)));
  g.y0 = std::max(0, static_cast<int>(std::floor(miny)));
  g.y1 = std::min(height, static_cast<int>(std::ceil(maxy)));
  if (g.x0 >= g.x1 || g.y0 >= g.y1) return g;
  const float det = g.aU.x * g.aV.y - g.aV.x * g.aU.y;
  // Parallel or vanishing axes have no inverse, and Draw divides by this determinant, so the mode
  // is not set to kGeneral.
  if (std::fabs(det) < 1e-12f) return g;
  g.mode = DrawGeometry::kGeneral;
  return g;
}

ClipRect Framebuffer::DrawBounds(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy,
                                 float sw, float sh, bool* exact, ClipRect* whole) const {
  if (exact) *exact = false;
  if (!img || img->empty()) return {};
  const DrawGeometry g = Place(*img, MipsOf(img), q, tint, sx, sy, sw, sh, width, height);
  if (g.mode == DrawGeometry::kResampled) {
    const ClipRect r{static_cast<int>(g.left), static_cast<int>(g.top), static_cast<int>(g.left) + g.w,
                     static_cast<int>(g.top) + g.h};
    if (exact) *exact = true;
    if (whole) *whole = r;
    return r.Intersect(screen());
  }
  // This is the box around the quad, so for a turned picture it includes corner pixels that Draw
  // leaves alone.
  if (g.mode == DrawGeometry::kGeneral) return {g.x0, g.y0, g.x1, g.y1};
  return {};
}

void Framebuffer::Draw(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy, float sw,
                       float sh, const ClipRect* clip) {
  if (!img || img->empty() || tint.a <= 0.002f || sw <= 0 || sh <= 0) return;
  const MipChain& chain = MipsOf(img);
  const DrawGeometry g = Place(*img, chain, q, tint, sx, sy, sw, sh, width, height);
  if (g.mode == DrawGeometry::kResampled) {
    BlendCopy(Resampled(img, g.w, g.h), static_cast<int>(g.left), static_cast<int>(g.top), tint, clip);
    return;
  }
  if (g.mode != DrawGeometry::kGeneral) return;
  const PremulImage& src = chain.levels[g.level];
  const float lsx = g.lsx, lsy = g.lsy, lsw = g.lsw, lsh = g.lsh;
  const Vector2 aU = g.aU, aV = g.aV, o = g.o;
  // The row arithmetic runs over the whole box on the screen; the clip only chooses which of its
  // pixels are written, so a clipped draw writes exactly the pixels an unclipped one would.
  const int x0 = g.x0, x1 = g.x1;
  ClipRect cr{g.x0, g.y0, g.x1, g.y1};
  if (clip) cr = cr.Intersect(*clip);
  if (cr.empty()) return;
  const float det = aU.x * aV.y - aV.x * aU.y;
  // The inverse of the quad's matrix: source texels travelled per screen pixel. Axes (2, 0) and
  // (0, 2) give det 4 and iux = 2 / 4 = 0.5, so each texel spans two pixels.
  const float iux = aV.y / det, iuy = -aV.x / det, ivx = -aU.y / det, ivy = aU.x / det;
  const TintFactors t = FactorsOf(tint);
  const bool plain = t.plain();
  const float uMin = lsx, uMax = lsx + lsw, vMin = lsy, vMax = lsy + lsh;
  const int pitch = src.pitch;
  const bool part = g.part;
  // An opaque picture at its own size on whole pixels (the background) is a plain copy.
  if (plain && src.opaque && aU.x == 1 && aU.y == 0 && aV.x == 0 && aV.y == 1 && o.x == std::floor(o.x) &&
      o.y == std::floor(o.y) && lsx == std::floor(lsx) && lsy == std::floor(lsy)) {
    const int ox = static_cast<int>(o.x), oy = static_cast<int>(o.y);
    const int sx0 = static_cast<int>(lsx), sy0 = static_cast<int>(lsy);
    const int cx0 = std::max(cr.x0, ox), cx1 = std::min(cr.x1, ox + static_cast<int>(lsw));
    for (int y = std::max(cr.y0, oy); y < std::min(cr.y1, oy + static_cast<int>(lsh)); ++y) {
      if (cx1 <= cx0) break;
      std::copy_n(&src.px[static_cast<size_t>(y - oy + sy0 + 1) * pitch + (cx0 - ox + sx0 + 1)], cx1 - cx0,
                  &px[static_cast<size_t>(y) * width + cx0]);
    }
    return;
  }
  // A whole picture may sample its one-pixel padding, which repeats its edge, so that tiles drawn
  // side by side meet without a seam; a part stays within its own texels.
  BilinearSource taps{src.px.data(), pitch, -65536, -65536, (src.width - 1) << 16, (src.height - 1) << 16};
  if (part) {
    // A part from 10 to 20 may read columns 10 to 19. The upper limits are held at or above the
    // lower ones, so even a sliver inside one texel keeps a valid range.
    const int u0i = std::clamp(static_cast<int>(std::floor(uMin)), 0, src.width - 1);
    const int v0i = std::clamp(static_cast<int>(std::floor(vMin)), 0, src.height - 1);
    taps.loU = u0i << 16;
    taps.loV = v0i << 16;
    taps.limU = std::clamp(static_cast<int>(std::ceil(uMax)) - 1, u0i, src.width - 1) << 16;
    taps.limV = std::clamp(static_cast<int>(std::ceil(vMax)) - 1, v0i, src.height - 1) << 16;
  }
  for (int y = cr.y0; y < cr.y1; ++y) {
    const float py = y + 0.5f - o.y;
    const float px0 = x0 + 0.5f - o.x;
    // Source position under the centre of the box's first pixel, counted from x0 and not from the
    // clip, so that clipping cannot change the rounding.
    const float u0 = lsx + px0 * iux + py * iuy;
    const float v0 = lsy + px0 * ivx + py * ivy;
    // The run of this row that falls inside the source rectangle, solved from the four bounds.
    float lo = 0, hi = static_cast<float>(x1 - x0);
    // Narrows lo..hi to the pixel steps n for which start + step * n lies between mn and mx. From
    // -3 with step 0.5 and bounds 0 to 10, that is 6 to 26. When the step is practically zero the
    // whole row is in or out, and hi = lo - 1 marks it empty.
    auto bound = [&](float start, float step, float mn, float mx) {
      if (std::fabs(step) < 1e-9f) {
        if (start < mn || start >= mx) hi = lo - 1;
        return;
      }
      float a = (mn - start) / step, b = (mx - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    bound(u0, iux, uMin, uMax);
    bound(v0, ivx, vMin, vMax);
    if (hi <= lo) continue;
    // The run is half-open, so both ends round up. The small allowance absorbs float error: a
    // bound of 6.00003 still starts at pixel 6 instead of losing it and leaving a gap.
    int xs = x0 + static_cast<int>(std::ceil(lo - 1e-4f)), xe = x0 + static_cast<int>(std::ceil(hi - 1e-4f));
    xs = std::max(xs, x0);
    xe = std::min(xe, x1);
    uint32_t* row = &px[static_cast<size_t>(y) * width];
    // 16.16 fixed point, sampling at texel centres.
    const float us = u0 + (xs - x0) * iux - 0.5f, vs = v0 + (xs - x0) * ivx - 0.5f;
    int32_t fu = static_cast<int32_t>(std::lround(us * 65536.0f)),
            fv = static_cast<int32_t>(std::lround(vs * 65536.0f));
    const int32_t du = static_cast<int32_t>(std::lround(iux * 65536.0f)),
                  dv = static_cast<int32_t>(std::lround(ivx * 65536.0f));
    // Into the clip by whole steps, which is where stepping pixel by pixel would have got to.
    if (xs < cr.x0) {
      const uint32_t k = static_cast<uint32_t>(cr.x0 - xs);
      // The arithmetic is unsigned because there overflow wraps by definition, while in signed
      // integers it would be undefined.
      fu = static_cast<int32_t>(static_cast<uint32_t>(fu) + k * static_cast<uint32_t>(du));
      fv = static_cast<int32_t>(static_cast<uint32_t>(fv) + k * static_cast<uint32_t>(dv));
      xs = cr.x0;
    }
    xe = std::min(xe, cr.x1);
    if (xe > xs) SampleRowOver(taps, fu, fv, du, dv, row + xs, xe - xs, t);
  }
}

void Framebuffer::DrawMask(const uint8_t* mask, int w, int h, int pitch, int x, int y, Color c, const ClipRect* clip) {
  ClipRect cr{0, 0, width, height};
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  // The colour is handed on as it is, not premultiplied, since the coverage differs from pixel to
  // pixel.
  const uint32_t cr8 = ToByte(c.r), cg8 = ToByte(c.g), cb8 = ToByte(c.b), ca8 = ToByte(c.a);
  if (!ca8) return;
  // Mask columns that land inside the clip: an 8-wide glyph at x = -2 starts at mask column 2,
  // which falls on framebuffer column 0.
  const int i0 = std::max(0, cr.x0 - x), i1 = std::min(w, cr.x1 - x);
  if (i1 <= i0) return;
  for (int j = std::max(0, cr.y0 - y); j < std::min(h, cr.y1 - y); ++j)
    MaskRowOver(mask + static_cast<ptrdiff_t>(j) * pitch + i0, &px[static_cast<size_t>(y + j) * width + x + i0],
                i1 - i0, cr8, cg8, cb8, ca8);
}

Image Framebuffer::ToImage() const {
  Image img(width, height);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t v = px[i];
    // Alpha is written as 255 whatever the buffer holds, and full alpha means the colours need no
    // division to undo premultiplying.
    img.pixels[i] = {static_cast<uint8_t>(v & 255), static_cast<uint8_t>((v >> 8) & 255),
                     static_cast<uint8_t>((v >> 16) & 255), 255};
  }
  return img;
}

}  // namespace bg
