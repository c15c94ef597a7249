/*
 * Draws pictures, solid boxes and coverage masks into a Framebuffer with simple loops, giving the
 * pixels that a faster drawing path is compared with bit for bit. A picture first goes through
 * Place, which settles its geometry and mode: a resampled copy is blended one to one by BlendCopy,
 * the general mode samples a mip level between four texels, and any other mode draws nothing.
 * Fills and masks need no such step and blend straight onto the frame. Roundings and their order
 * are part of the result, so an equivalent-looking formula can change pixels.
 */
#include "raster_reference.h"

#include <algorithm>
#include <cmath>

#include "engine/blend.h"
#include "engine/raster_internal.h"

namespace bg::testing {
namespace {

// Red is the lowest byte and alpha the highest. Each value must already fit in 8 bits, or it
// spills into its neighbour.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Source-over blend of a premultiplied colour onto an opaque destination pixel.
inline uint32_t Over(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
  // Adding 128, multiplying by 257 and shifting by 16 divides by 255 to the nearest: a frame value
  // of 200 under weight 127 is 25400, which gives 100.
  const uint32_t ia = 255 - sa;
  const uint32_t r = sr + (((d & 255) * ia + 128) * 257 >> 16);
  const uint32_t g = sg + ((((d >> 8) & 255) * ia + 128) * 257 >> 16);
  const uint32_t b = sb + ((((d >> 16) & 255) * ia + 128) * 257 >> 16);
  // A colour no greater than its alpha can't pass 255 here. The cap keeps a brighter one from
  // carrying into the next channel.
  return Pack(std::min(255u, r), std::min(255u, g), std::min(255u, b), 255);
}

// Rounds to the nearest, so 0.5 becomes 128; the picture tints below are cut down to 256ths
// instead.
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blends an image already at its final size, with its top left pixel at (ox, oy), which may lie
// off the frame.
void BlendCopy(Framebuffer& fb, const PremulImage& src, int ox, int oy, Color tint, const ClipRect* clip) {
  const int width = fb.width, height = fb.height;
  auto& px = fb.px;
  ClipRect cr{0, 0, width, height};
  // The clip may reach past the frame, so it is cut to it before any pixel is addressed.
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  const int x0 = std::max(cr.x0, ox), x1 = std::min(cr.x1, ox + src.width);
  const int y0 = std::max(cr.y0, oy), y1 = std::min(cr.y1, oy + src.height);
  if (x0 >= x1 || y0 >= y1) return;
  // A full tint is 256, not 255, so that multiplying and shifting by 8 leaves a channel unchanged.
  const uint32_t tr = static_cast<uint32_t>(std::clamp(tint.r, 0.0f, 1.0f) * 256);
  const uint32_t tg = static_cast<uint32_t>(std::clamp(tint.g, 0.0f, 1.0f) * 256);
  const uint32_t tb = static_cast<uint32_t>(std::clamp(tint.b, 0.0f, 1.0f) * 256);
  const uint32_t ta = static_cast<uint32_t>(std::clamp(tint.a, 0.0f, 1.0f) * 256);
  const bool plain = tr == 256 && tg == 256 && tb == 256 && ta == 256;
  for (int y = y0; y < y1; ++y) {
    // The added ones step over the padding row and column that come before the first texel.
    const uint32_t* s = &src.px[static_cast<size_t>(y - oy + 1) * src.pitch + (x0 - ox + 1)];
    uint32_t* d = &px[static_cast<size_t>(y) * width + x0];
    if (plain) {
      BlendRowOver(s, d, x1 - x0);
      continue;
    }
    for (int x = x0; x < x1; ++x, ++s, ++d) {
      const uint32_t t = *s;
      if (!t) continue;
      uint32_t sr = t & 255, sg = (t >> 8) & 255, sb = (t >> 16) & 255, sa = t >> 24;
      if (!plain) {
        // Each product is cut down before the next, and that order shows: 255 with a tint of 128
        // gives 127, and with alpha 129 then 63, where a single shift at the end would give 64.
        sa = (sa * ta) >> 8;
        sr = (((sr * tr) >> 8) * ta) >> 8;
        sg = (((sg * tg) >> 8) * ta) >> 8;
        sb = (((sb * tb) >> 8) * ta) >> 8;
        if (!sa) continue;
      }
      *d = sa >= 255 ? Pack(sr, sg, sb, 255) : Over(*d, sr, sg, sb, sa);
    }
  }
}

}  // namespace

void ReferenceFillRect(Framebuffer& fb, float fx0, float fy0, float fx1, float fy1, Color c, const ClipRect* clip) {
  const int width = fb.width;
  auto& px = fb.px;
  // FillBounds turns the fractional edges into whole pixels; from here on the right and bottom
  // edges are exclusive.
  ClipRect box = fb.FillBounds(fx0, fy0, fx1, fy1, c);
  if (clip) box = box.Intersect(*clip);
  const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
  const uint32_t a = ToByte(c.a), ia = 255 - a;
  // Premultiplied and rounded down, so no channel exceeds the alpha. The later sum with the
  // frame's share then stays within 255 and can't carry between channels.
  const uint32_t r = ToByte(c.r) * a / 255, g = ToByte(c.g) * a / 255, b = ToByte(c.b) * a / 255;
  if (x0 >= x1 || y0 >= y1 || a == 0) return;
  if (a == 255) {
    const uint32_t solid = Pack(r, g, b, 255);
    for (int y = y0; y < y1; ++y) std::fill_n(&px[static_cast<size_t>(y) * width + x0], x1 - x0, solid);
    return;
  }
  // Red and blue blend together in one word, green in another; the constant colour is added after.
  const uint32_t add = Pack(r, g, b, 0);
  for (int y = y0; y < y1; ++y) {
    uint32_t* d = &px[static_cast<size_t>(y) * width + x0];
    for (int x = x0; x < x1; ++x, ++d) {
      // Each product with its rounding is at most 65153, so red stays in its 16 bits and doesn't
      // reach blue. Adding the high byte and shifting by 8 divides by 255 to the nearest: 25400
      // becomes 25528, then 25627, then 100.
      const uint32_t rb = ((*d & 0x00ff00ffu) * ia + 0x00800080u), gg = (((*d >> 8) & 255u) * ia + 0x80u);
      const uint32_t rbs = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
      const uint32_t gs = ((gg + (gg >> 8)) >> 8) & 255u;
      *d = ((rbs | (gs << 8)) + add) | 0xff000000u;
    }
  }
}

void ReferenceDraw(Framebuffer& fb, const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx,
                   float sy, float sw, float sh, const ClipRect* clip) {
  const int width = fb.width, height = fb.height;
  auto& px = fb.px;
  if (!img || img->empty() || tint.a <= 0.002f || sw <= 0 || sh <= 0) return;
  const MipChain& chain = MipsOf(img);
  const DrawGeometry g = Place(*img, chain, q, tint, sx, sy, sw, sh, width, height);
  // The image is already scaled to g.w by g.h, so only the blend is left.
  if (g.mode == DrawGeometry::kResampled) {
    BlendCopy(fb, Resampled(img, g.w, g.h), static_cast<int>(g.left), static_cast<int>(g.top), tint, clip);
    return;
  }
  if (g.mode != DrawGeometry::kGeneral) return;
  const PremulImage& src = chain.levels[g.level];
  // The source rectangle is in texels of the chosen level, aU and aV are the screen steps of one
  // such texel, and o is where the rectangle's first corner lands.
  const float lsx = g.lsx, lsy = g.lsy, lsw = g.lsw, lsh = g.lsh;
  const Vector2 aU = g.aU, aV = g.aV, o = g.o;
  // The row arithmetic runs over the whole box on the screen; the clip only chooses which of its
  // pixels are written, so a clipped draw writes exactly the pixels an unclipped one would.
  const int x0 = g.x0, x1 = g.x1;
  ClipRect cr{g.x0, g.y0, g.x1, g.y1};
  if (clip) cr = cr.Intersect(*clip);
  if (cr.empty()) return;
  // Inverts the two axes to get texels moved per screen pixel: axes of (2, 0) and (0, 2) give det
  // 4 and a step of 0.5. The axes must not be parallel, or det is zero.
  const float det = aU.x * aV.y - aV.x * aU.y;
  const float iux = aV.y / det, iuy = -aV.x / det, ivx = -aU.y / det, ivy = aU.x / det;
  const uint32_t tr = static_cast<uint32_t>(std::clamp(tint.r, 0.0f, 1.0f) * 256);
  const uint32_t tg = static_cast<uint32_t>(std::clamp(tint.g, 0.0f, 1.0f) * 256);
  const uint32_t tb = static_cast<uint32_t>(std::clamp(tint.b, 0.0f, 1.0f) * 256);
  const uint32_t ta = static_cast<uint32_t>(std::clamp(tint.a, 0.0f, 1.0f) * 256);
  const bool plain = tr == 256 && tg == 256 && tb == 256 && ta == 256;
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
  const uint32_t* base = src.px.data();
  // A whole picture may sample its one-pixel padding, which repeats its edge, so that tiles drawn
  // side by side meet without a seam; a part stays within its own texels.
  int32_t loU = -65536, loV = -65536, limU = (src.width - 1) << 16, limV = (src.height - 1) << 16;
  if (part) {
    // Keeps every texel the part touches, even partly: from 4.25 to 12.75 that is texels 4 to 12.
    // The limits have no fraction, so the neighbour past the last one is read with weight zero.
    const int u0i = std::clamp(static_cast<int>(std::floor(uMin)), 0, src.width - 1);
    const int v0i = std::clamp(static_cast<int>(std::floor(vMin)), 0, src.height - 1);
    loU = u0i << 16;
    loV = v0i << 16;
    limU = std::clamp(static_cast<int>(std::ceil(uMax)) - 1, u0i, src.width - 1) << 16;
    limV = std::clamp(static_cast<int>(std::ceil(vMax)) - 1, v0i, src.height - 1) << 16;
  }
  for (int y = cr.y0; y < cr.y1; ++y) {
    const float py = y + 0.5f - o.y;
    const float px0 = x0 + 0.5f - o.x;
    const float u0 = lsx + px0 * iux + py * iuy;
    const float v0 = lsy + px0 * ivx + py * ivy;
    // The run of this row that falls inside the source rectangle, solved from the four bounds.
    float lo = 0, hi = static_cast<float>(x1 - x0);
    // Narrows lo and hi to the pixels where start + step * x lies from mn up to mx. From -3 in
    // steps of 0.5, the range 0 to 16 is met from pixel 6 up to 38, exclusive.
    auto bound = [&](float start, float step, float mn, float mx) {
      if (std::fabs(step) < 1e-9f) {
        // The coordinate hardly changes along the row, so the row is in or out as a whole. A run
        // emptied here stays empty, as later bounds only narrow it.
        if (start < mn || start >= mx) hi = lo - 1;
        return;
      }
      float a = (mn - start) / step, b = (mx - start) / step;
      // With a negative step the upper bound is met first.
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    bound(u0, iux, uMin, uMax);
    bound(v0, ivx, vMin, vMax);
    if (hi <= lo) continue;
    // The small slack keeps float noise from dropping a pixel: 6.00005 still starts at 6. Both
    // ends round alike, so runs that share a bound neither overlap nor leave a gap.
    int xs = x0 + static_cast<int>(std::ceil(lo - 1e-4f)), xe = x0 + static_cast<int>(std::ceil(hi - 1e-4f));
    xs = std::max(xs, x0);
    xe = std::min(xe, x1);
    uint32_t* row = &px[static_cast<size_t>(y) * width];
    // 16.16 fixed point, sampling at texel centres.
    const float us = u0 + (xs - x0) * iux - 0.5f, vs = v0 + (xs - x0) * ivx - 0.5f;
    // With half a texel taken off, a whole number means exactly on a texel's centre, where the
    // neighbours get no weight.
    int32_t fu = static_cast<int32_t>(std::lround(us * 65536.0f)),
            fv = static_cast<int32_t>(std::lround(vs * 65536.0f));
    // The rounded step is added once per pixel, so pixel n samples at fu + n * du. Working each
    // place out afresh from the floats could give other bits.
    const int32_t du = static_cast<int32_t>(std::lround(iux * 65536.0f)),
                  dv = static_cast<int32_t>(std::lround(ivx * 65536.0f));
    // Into the clip by whole steps, which is where stepping pixel by pixel would have got to.
    if (xs < cr.x0) {
      // Unsigned arithmetic wraps where a signed product could overflow, which C++ leaves
      // undefined.
      const uint32_t k = static_cast<uint32_t>(cr.x0 - xs);
      fu = static_cast<int32_t>(static_cast<uint32_t>(fu) + k * static_cast<uint32_t>(du));
      fv = static_cast<int32_t>(static_cast<uint32_t>(fv) + k * static_cast<uint32_t>(dv));
      xs = cr.x0;
    }
    xe = std::min(xe, cr.x1);
    for (int x = xs; x < xe; ++x, fu += du, fv += dv) {
      const int32_t cu = std::clamp(fu, loU, limU), cv = std::clamp(fv, loV, limV);
      const int iu = cu >> 16, iv = cv >> 16;
      // The top 8 bits of the fraction are the weights: 3.25 is texel 3 with weight 64, and -0.5
      // is padding texel -1 with weight 128.
      const uint32_t wu = (cu >> 8) & 255, wv = (cv >> 8) & 255;
      const uint32_t* t0 = base + static_cast<ptrdiff_t>(iv + 1) * pitch + (iu + 1);
      const uint32_t t00 = t0[0], t10 = t0[1], t01 = t0[pitch], t11 = t0[pitch + 1];
      if ((t00 | t10 | t01 | t11) == 0) continue;
      uint32_t& d = row[x];
      // Exactly on a texel and untinted, the blend of four would return this texel unchanged, so
      // it is used directly.
      if (wu == 0 && wv == 0 && plain) {
        const uint32_t a = t00 >> 24;
        if (a == 255) {
          d = t00;
        } else if (a) {
          d = Over(d, t00 & 255, (t00 >> 8) & 255, (t00 >> 16) & 255, a);
        }
        continue;
      }
      // Two channels at a time: red and blue in one word, green and alpha in another.
      const uint32_t iwu = 256 - wu, iwv = 256 - wv;
      // The weights sum to 256, so a half never outgrows its 16 bits: 100 and 200 with weight 64
      // give 32000, which scales back to 125.
      auto lerp2 = [&](uint32_t mask, int shift) {
        const uint32_t a0 = ((t00 >> shift) & mask) * iwu + ((t10 >> shift) & mask) * wu;
        const uint32_t a1 = ((t01 >> shift) & mask) * iwu + ((t11 >> shift) & mask) * wu;
        // Each half holds up to 255 * 256 after the first lerp; scale back before the second.
        return ((((a0 >> 8) & mask) * iwv + ((a1 >> 8) & mask) * wv) >> 8) & mask;
      };
      const uint32_t rb = lerp2(0x00ff00ffu, 0), ga = lerp2(0x00ff00ffu, 8);
      uint32_t sr = rb & 255, sb = (rb >> 16) & 255, sg = ga & 255, sa = (ga >> 16) & 255;
      if (!plain) {
        sa = (sa * ta) >> 8;
        sr = (((sr * tr) >> 8) * ta) >> 8;
        sg = (((sg * tg) >> 8) * ta) >> 8;
        sb = (((sb * tb) >> 8) * ta) >> 8;
      }
      if (sa == 0) continue;
      if (sa >= 255 && plain) {
        d = Pack(sr, sg, sb, 255);
      } else {
        d = Over(d, sr, sg, sb, std::min(255u, sa));
      }
    }
  }
}

// The colour is not premultiplied here; the mask's coverage scales its alpha. Negative x or y is
// allowed, as each pixel is tested against the clip before it is addressed.
void ReferenceDrawMask(Framebuffer& fb, const uint8_t* mask, int w, int h, int pitch, int x, int y, Color c,
                       const ClipRect* clip) {
  const int width = fb.width, height = fb.height;
  auto& px = fb.px;
  ClipRect cr{0, 0, width, height};
  if (clip) cr = {std::max(0, clip->x0), std::max(0, clip->y0), std::min(width, clip->x1), std::min(height, clip->y1)};
  const uint32_t cr8 = ToByte(c.r), cg8 = ToByte(c.g), cb8 = ToByte(c.b), ca8 = ToByte(c.a);
  for (int j = 0; j < h; ++j) {
    const int dy = y + j;
    if (dy < cr.y0 || dy >= cr.y1) continue;
    for (int i = 0; i < w; ++i) {
      const int dx = x + i;
      if (dx < cr.x0 || dx >= cr.x1) continue;
      // Coverage times alpha over 255, to the nearest: 128 under alpha 140 gives 70.
      const uint32_t a = (mask[j * pitch + i] * ca8 + 127) / 255;
      if (!a) continue;
      uint32_t& d = px[static_cast<size_t>(dy) * width + dx];
      const uint32_t ia = 255 - a;
      // Colour and frame are summed before the one division, unlike in Over, where the frame's
      // share is rounded by itself. The weights add up to 255, so no cap is needed.
      d = Pack((cr8 * a + (d & 255) * ia + 127) / 255, (cg8 * a + ((d >> 8) & 255) * ia + 127) / 255,
               (cb8 * a + ((d >> 16) & 255) * ia + 127) / 255, 255);
    }
  }
}

}  // namespace bg::testing
