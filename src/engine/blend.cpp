#include "engine/blend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bg {
namespace {

inline uint32_t OverOne(uint32_t t, uint32_t dv) {
  const uint32_t a = t >> 24;
  if (a == 255) return t;
  if (!a) return dv;
  // Two channels per multiply: red and blue in one word, green in another.
  const uint32_t ia = 255 - a;
  const uint32_t rb = (((dv & 0x00ff00ffu) * ia + 0x00800080u) >> 8) & 0x00ff00ffu;
  const uint32_t g = ((((dv >> 8) & 255) * ia + 0x80) >> 8);
  const uint32_t orb = (t & 0x00ff00ffu) + rb, og = ((t >> 8) & 255) + g;
  return (orb & 0x00ff00ffu) | (std::min(255u, og) << 8) | 0xff000000u;
}

inline uint32_t Tinted(uint32_t s, const TintFactors& t) {
  const uint32_t sa = ((s >> 24) * t.a) >> 8;
  const uint32_t sr = ((((s & 255) * t.r) >> 8) * t.a) >> 8;
  const uint32_t sg = (((((s >> 8) & 255) * t.g) >> 8) * t.a) >> 8;
  const uint32_t sb = (((((s >> 16) & 255) * t.b) >> 8) * t.a) >> 8;
  return sr | sg << 8 | sb << 16 | sa << 24;
}

// A premultiplied colour over an opaque pixel, the frame's share rounded to the nearest 255th;
// an alpha of 0 leaves the pixel as it was.
inline uint32_t OverRounded(uint32_t d, uint32_t s) {
  const uint32_t sa = s >> 24;
  if (!sa) return d;
  const uint32_t ia = 255 - sa;
  const uint32_t r = (s & 255) + (((d & 255) * ia + 128) * 257 >> 16);
  const uint32_t g = ((s >> 8) & 255) + ((((d >> 8) & 255) * ia + 128) * 257 >> 16);
  const uint32_t b = ((s >> 16) & 255) + ((((d >> 16) & 255) * ia + 128) * 257 >> 16);
  return std::min(255u, r) | std::min(255u, g) << 8 | std::min(255u, b) << 16 | 0xff000000u;
}

inline uint32_t Bilinear(const BilinearSource& s, int32_t u, int32_t v) {
  const int32_t cu = std::clamp(u, s.loU, s.limU), cv = std::clamp(v, s.loV, s.limV);
  const uint32_t wu = (cu >> 8) & 255, wv = (cv >> 8) & 255, iwu = 256 - wu, iwv = 256 - wv;
  const uint32_t* t0 = s.px + static_cast<ptrdiff_t>((cv >> 16) + 1) * s.pitch + ((cu >> 16) + 1);
  const uint32_t t00 = t0[0], t10 = t0[1], t01 = t0[s.pitch], t11 = t0[s.pitch + 1];
  // Two channels at a time: red and blue in one word, green and alpha in another. Each half holds
  // up to 255 * 256 after the first lerp; it is scaled back before the second.
  auto lerp2 = [&](int shift) {
    const uint32_t a0 = ((t00 >> shift) & 0x00ff00ffu) * iwu + ((t10 >> shift) & 0x00ff00ffu) * wu;
    const uint32_t a1 = ((t01 >> shift) & 0x00ff00ffu) * iwu + ((t11 >> shift) & 0x00ff00ffu) * wu;
    return ((((a0 >> 8) & 0x00ff00ffu) * iwv + ((a1 >> 8) & 0x00ff00ffu) * wv) >> 8) & 0x00ff00ffu;
  };
  return lerp2(0) | lerp2(8) << 8;
}

#if defined(__SSE2__)

// Pixel k's 16-bit value w[k], in all four channels of pixels (0, 1) for `lo` and (2, 3) for `hi`.
inline void Spread(__m128i w, __m128i& lo, __m128i& hi) {
  const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  lo = _mm_unpacklo_epi32(w2, w2);
  hi = _mm_unpackhi_epi32(w2, w2);
}

// Each pixel's alpha lane in all four of its lanes.
inline __m128i AlphaLanes(__m128i s) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// OverRounded for four pixels, the source as 16-bit channels of pixels (0, 1) and (2, 3).
inline __m128i OverRounded4(__m128i slo, __m128i shi, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128),
                k257 = _mm_set1_epi16(257);
  // d * ia + 128 stays below 2^16, and (x * 257) >> 16 is the high half of the product.
  const __m128i mlo = _mm_mulhi_epu16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, AlphaLanes(slo))), k128), k257);
  const __m128i mhi = _mm_mulhi_epu16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, AlphaLanes(shi))), k128), k257);
  // Sums up to 510 saturate to 255 as the scalar minimum does.
  const __m128i out = _mm_or_si128(_mm_packus_epi16(_mm_add_epi16(slo, mlo), _mm_add_epi16(shi, mhi)),
                                   _mm_set1_epi32(static_cast<int>(0xff000000u)));
  const __m128i none = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_packus_epi16(slo, shi), 24), zero);
  return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}

// The tint's two multiplies on 16-bit channels: by (r, g, b, a), then colour by a again.
struct TintLanes {
  __m128i first, second;
  explicit TintLanes(const TintFactors& t) {
    const auto r = static_cast<short>(t.r), g = static_cast<short>(t.g), b = static_cast<short>(t.b),
               a = static_cast<short>(t.a);
    first = _mm_set_epi16(a, b, g, r, a, b, g, r);
    second = _mm_set_epi16(256, a, a, a, 256, a, a, a);
  }
  __m128i Apply(__m128i s) const {
    return _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, first), 8), second), 8);
  }
};

// Four bilinear samples, tinted, over four frame pixels. Every product and sum of the lerps stays
// within 16 bits (at most 255 * 256), so the 16-bit lanes give the scalar form's values.
// With `kLevel` the row runs along the picture's rows (dv is 0): every pixel takes its taps from
// the same two rows of texels with the same vertical weight, found once for the row.
template <bool kLevel>
inline __m128i SampleOver4(const BilinearSource& s, int32_t& u, int32_t& v, int32_t du, int32_t dv, __m128i d,
                           const TintLanes* tint, const uint32_t* levelRow, uint64_t levelWv) {
  // Each pixel's two rows of taps as two 64-bit loads (the taps of a row sit side by side), its
  // weights gathered as 16-bit fields: all in registers, none read back from memory.
  uint64_t wus = 0, wvs = kLevel ? levelWv : 0;
  auto taps = [&](int k, __m128i& top, __m128i& bottom) {
    const int32_t cu = std::clamp(u, s.loU, s.limU);
    u += du;
    wus |= static_cast<uint64_t>((cu >> 8) & 255) << (16 * k);
    const uint32_t* t0;
    if constexpr (kLevel) {
      t0 = levelRow + (cu >> 16);
    } else {
      const int32_t cv = std::clamp(v, s.loV, s.limV);
      v += dv;
      wvs |= static_cast<uint64_t>((cv >> 8) & 255) << (16 * k);
      t0 = s.px + static_cast<ptrdiff_t>((cv >> 16) + 1) * s.pitch + ((cu >> 16) + 1);
    }
    top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0));
    bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0 + s.pitch));
  };
  __m128i a0, a1, b0, b1, c0, c1, e0, e1;
  taps(0, a0, a1);
  taps(1, b0, b1);
  taps(2, c0, c1);
  taps(3, e0, e1);
  // [left, right] pairs of pixels 0 and 1, then 2 and 3; split into the four left and four right.
  auto split = [](__m128i p01, __m128i p23, __m128i& left, __m128i& right) {
    const __m128 x = _mm_castsi128_ps(p01), y = _mm_castsi128_ps(p23);
    left = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
  };
  __m128i q00, q10, q01, q11;
  split(_mm_unpacklo_epi64(a0, b0), _mm_unpacklo_epi64(c0, e0), q00, q10);
  split(_mm_unpacklo_epi64(a1, b1), _mm_unpacklo_epi64(c1, e1), q01, q11);
  const __m128i zero = _mm_setzero_si128();
  // Clear texels everywhere under the four: the frame stays as it is.
  const __m128i any = _mm_or_si128(_mm_or_si128(q00, q10), _mm_or_si128(q01, q11));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xffff) return d;
  const __m128i k256 = _mm_set1_epi16(256);
  __m128i wuLo, wuHi, wvLo, wvHi;
  auto spread16 = [](uint64_t w, __m128i& lo, __m128i& hi) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(w));
    const __m128i x2 = _mm_unpacklo_epi16(x, x);
    lo = _mm_unpacklo_epi32(x2, x2);
    hi = _mm_unpackhi_epi32(x2, x2);
  };
  spread16(wus, wuLo, wuHi);
  spread16(wvs, wvLo, wvHi);
  auto lerp = [&](__m128i a, __m128i b, __m128i w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(b, w)), 8);
  };
  auto half = [&](auto unpack, __m128i wU, __m128i wV) {
    const __m128i top = lerp(unpack(q00, zero), unpack(q10, zero), wU);
    const __m128i bottom = lerp(unpack(q01, zero), unpack(q11, zero), wU);
    const __m128i c = lerp(top, bottom, wV);
    return tint ? tint->Apply(c) : c;
  };
  const __m128i lo = half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }, wuLo, wvLo);
  const __m128i hi = half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }, wuHi, wvHi);
  return OverRounded4(lo, hi, d);
}

#endif

}  // namespace

void BlendRowOverScalar(const uint32_t* src, uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = OverOne(src[i], dst[i]);
}

void BlendRowOver(const uint32_t* src, uint32_t* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, with the scalar form's rounding: (d * (255 - a) + 128) >> 8 per
  // channel; red and blue wrap and green saturates as the scalar sums do; fully opaque source
  // pixels are copied and fully transparent ones leave the frame alone.
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi32(255), k80 = _mm_set1_epi16(0x80);
  const __m128i green = _mm_set1_epi32(0x0000ff00), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i a = _mm_srli_epi32(t, 24);
    const __m128i ia = _mm_sub_epi32(k255, a);
    const __m128i ia2 = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
    const __m128i iaLo = _mm_unpacklo_epi32(ia2, ia2), iaHi = _mm_unpackhi_epi32(ia2, ia2);
    const __m128i mLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), iaLo), k80), 8);
    const __m128i mHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iaHi), k80), 8);
    const __m128i m = _mm_packus_epi16(mLo, mHi);
    __m128i out = _mm_or_si128(_mm_and_si128(green, _mm_adds_epu8(t, m)), _mm_andnot_si128(green, _mm_add_epi8(t, m)));
    out = _mm_or_si128(out, alpha);
    const __m128i full = _mm_cmpeq_epi32(a, k255), none = _mm_cmpeq_epi32(a, zero);
    out = _mm_or_si128(_mm_and_si128(full, t), _mm_andnot_si128(full, out));
    out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  BlendRowOverScalar(src + i, dst + i, n - i);
}

void TintRowOverScalar(const uint32_t* src, uint32_t* dst, int n, const TintFactors& t) {
  for (int i = 0; i < n; ++i)
    if (src[i]) dst[i] = OverRounded(dst[i], Tinted(src[i], t));
}

void TintRowOver(const uint32_t* src, uint32_t* dst, int n, const TintFactors& t) {
  int i = 0;
#if defined(__SSE2__)
  const TintLanes tint(t);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xffff) continue;  // clear texels: nothing to do
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i out = OverRounded4(tint.Apply(_mm_unpacklo_epi8(s, zero)), tint.Apply(_mm_unpackhi_epi8(s, zero)), d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  TintRowOverScalar(src + i, dst + i, n - i, t);
}

void FillRowOverScalar(uint32_t* dst, int n, uint32_t ia, uint32_t add) {
  // Red and blue blend together in one word, green in another; the constant colour is added after.
  for (int i = 0; i < n; ++i) {
    const uint32_t d = dst[i];
    const uint32_t rb = ((d & 0x00ff00ffu) * ia + 0x00800080u), gg = (((d >> 8) & 255u) * ia + 0x80u);
    const uint32_t rbs = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const uint32_t gs = ((gg + (gg >> 8)) >> 8) & 255u;
    dst[i] = ((rbs | (gs << 8)) + add) | 0xff000000u;
  }
}

void FillRowOver(uint32_t* dst, int n, uint32_t ia, uint32_t add) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), k80 = _mm_set1_epi16(0x80), ia16 = _mm_set1_epi16(static_cast<short>(ia));
  const __m128i colour = _mm_set1_epi32(0x00ffffff), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i add4 = _mm_set1_epi32(static_cast<int>(add));
  auto scale = [&](__m128i d16) {
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, ia16), k80);  // at most 255 * 255 + 128
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i m =
        _mm_and_si128(_mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero))), colour);
    // Added as whole words, as the scalar form adds them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_add_epi32(m, add4), alpha));
  }
#endif
  FillRowOverScalar(dst + i, n - i, ia, add);
}

void MaskRowOverScalar(const uint8_t* mask, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  for (int i = 0; i < n; ++i) {
    const uint32_t k = (mask[i] * a + 127) / 255;
    if (!k) continue;
    const uint32_t d = dst[i], ik = 255 - k;
    dst[i] = (r * k + (d & 255) * ik + 127) / 255 | ((g * k + ((d >> 8) & 255) * ik + 127) / 255) << 8 |
             ((b * k + ((d >> 16) & 255) * ik + 127) / 255) << 16 | 0xff000000u;
  }
}

void MaskRowOver(const uint8_t* mask, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), k127 = _mm_set1_epi16(127), k255 = _mm_set1_epi16(255),
                kDiv = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i a16 = _mm_set1_epi16(static_cast<short>(a)), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const auto r16 = static_cast<short>(r), g16 = static_cast<short>(g), b16 = static_cast<short>(b);
  const __m128i colour = _mm_set_epi16(0, b16, g16, r16, 0, b16, g16, r16);
  // x / 255 for x below 65153 (every sum here): (x * 0x8081) >> 23.
  auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, kDiv), 7); };
  auto blend = [&](__m128i d16, __m128i k) {
    return div255(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, k), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, k))), k127));
  };
  for (; i + 4 <= n; i += 4) {
    uint32_t m4;
    std::memcpy(&m4, mask + i, 4);
    if (!m4) continue;
    const __m128i k = div255(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), a16), k127));
    __m128i kLo, kHi;
    Spread(_mm_unpacklo_epi16(k, zero), kLo, kHi);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i out =
        _mm_or_si128(_mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero), kLo), blend(_mm_unpackhi_epi8(d, zero), kHi)),
                     alpha);
    // Where the coverage rounds to nothing the pixel is left exactly as it was.
    const __m128i none = _mm_cmpeq_epi32(_mm_unpacklo_epi16(k, zero), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out)));
  }
#endif
  MaskRowOverScalar(mask + i, dst + i, n - i, r, g, b, a);
}

void SampleRowOverScalar(const BilinearSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, uint32_t* dst, int n,
                         const TintFactors& t) {
  const bool plain = t.plain();
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const uint32_t c = Bilinear(s, u, v);
    dst[i] = OverRounded(dst[i], plain ? c : Tinted(c, t));
  }
}

void SampleRowOver(const BilinearSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, uint32_t* dst, int n,
                   const TintFactors& t) {
#if defined(__SSE2__)
  const TintLanes lanes(t);
  const TintLanes* tint = t.plain() ? nullptr : &lanes;
  const int32_t cv = std::clamp(v, s.loV, s.limV);
  const uint32_t* levelRow = s.px + static_cast<ptrdiff_t>((cv >> 16) + 1) * s.pitch + 1;
  const uint64_t wv = (cv >> 8) & 255, levelWv = wv * 0x0001000100010001ull;
  auto run = [&](auto level) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                       SampleOver4<level()>(s, u, v, du, dv, d, tint, levelRow, levelWv));
    }
    if (i < n) {
      // The last few through the same four-wide step, on a copy.
      alignas(16) uint32_t rest[4] = {0, 0, 0, 0};
      std::copy_n(dst + i, n - i, rest);
      const __m128i out = SampleOver4<level()>(s, u, v, du, dv, _mm_load_si128(reinterpret_cast<const __m128i*>(rest)),
                                               tint, levelRow, levelWv);
      _mm_store_si128(reinterpret_cast<__m128i*>(rest), out);
      std::copy_n(rest, n - i, dst + i);
    }
  };
  if (dv == 0)
    run(std::true_type{});
  else
    run(std::false_type{});
#else
  SampleRowOverScalar(s, u, v, du, dv, dst, n, t);
#endif
}

}  // namespace bg
