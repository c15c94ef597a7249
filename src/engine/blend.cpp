#include "engine/blend.h"

#include <algorithm>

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

}  // namespace bg
