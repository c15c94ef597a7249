// The vector row kernels against their one-pixel-at-a-time forms: the same pixels for every
// alpha (0, 255 and between), for sums that overflow a channel, for tints, fills, glyph coverage
// and bilinear samples stepping any way through a picture, and for rows of any length and start,
// so the frame is the same picture whichever the machine runs.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/blend.h"

namespace bg {
namespace {

TEST(BlendRow, VectorFormGivesTheReferencePixels) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> any;
  for (int n = 0; n < 40; ++n)
    for (int start = 0; start < 4; ++start) {
      std::vector<uint32_t> src(n + start), a(n + start), b;
      for (size_t i = 0; i < src.size(); ++i) {
        uint32_t s = any(rng);
        switch (i % 5) {
          case 0: s |= 0xff000000u; break;  // opaque
          case 1: s &= 0x00ffffffu; break;  // transparent (with stray colour bits)
          case 2: {                         // properly premultiplied
            const uint32_t al = s >> 24, r = (s & 255) * al / 255, g = ((s >> 8) & 255) * al / 255,
                           bl = ((s >> 16) & 255) * al / 255;
            s = r | g << 8 | bl << 16 | al << 24;
            break;
          }
          default: break;  // anything, overflowing sums included
        }
        src[i] = s;
        a[i] = any(rng) | 0xff000000u;
      }
      b = a;
      BlendRowOver(src.data() + start, a.data() + start, n);
      BlendRowOverScalar(src.data() + start, b.data() + start, n);
      ASSERT_EQ(a, b) << "row of " << n << " from " << start;
    }
}

// Premultiplied texels: clear, opaque, properly premultiplied, and a few with colour above alpha.
std::vector<uint32_t> Texels(std::mt19937& rng, size_t n) {
  std::vector<uint32_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = rng(), al = s >> 24;
    switch (i % 6) {
      case 0: v[i] = 0; break;
      case 1: v[i] = s | 0xff000000u; break;
      case 2: v[i] = s; break;
      default:
        v[i] = (s & 255) * al / 255 | (((s >> 8) & 255) * al / 255) << 8 | (((s >> 16) & 255) * al / 255) << 16 |
               al << 24;
    }
  }
  return v;
}

TEST(BlendRow, TintFillMaskAndSampleKernelsGiveTheirScalarPixels) {
  std::mt19937 rng(9);
  const TintFactors tints[] = {{256, 256, 256, 256}, {140, 153, 230, 256}, {256, 256, 256, 1},
                               {0, 0, 0, 256},       {256, 51, 102, 179},  {256, 256, 256, 0}};
  // A 13 x 9 picture with its one-pixel border, and clamps for the whole and for a part of it.
  const int pw = 13 + 2, ph = 9 + 2;
  const std::vector<uint32_t> picture = Texels(rng, static_cast<size_t>(pw) * ph);
  const BilinearSource sources[] = {{picture.data(), pw, -65536, -65536, 12 << 16, 8 << 16},
                                    {picture.data(), pw, 3 << 16, 2 << 16, 7 << 16, 5 << 16}};
  const int32_t steps[][2] = {{65536, 0}, {20000, 0}, {150000, 0}, {46341, 46341}, {-30000, 51000}, {0, -65536}};
  using Kernel = std::function<void(const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int start, int n,
                                    bool scalar, int variant)>;
  const struct {
    const char* name;
    int variants;
    Kernel run;
  } kernels[] = {
      {"tint", static_cast<int>(std::size(tints)),
       [&](const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int start, int n, bool scalar, int v) {
         (scalar ? TintRowOverScalar : TintRowOver)(src.data() + start, dst.data() + start, n, tints[v]);
       }},
      {"fill", 4,
       [&](const std::vector<uint32_t>&, std::vector<uint32_t>& dst, int start, int n, bool scalar, int v) {
         const uint32_t ia[] = {0, 1, 140, 254}, add[] = {0x00ffffffu, 0x00fefefeu, 0x00304050u, 0};
         (scalar ? FillRowOverScalar : FillRowOver)(dst.data() + start, n, ia[v], add[v]);
       }},
      {"mask", 4,
       [&](const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int start, int n, bool scalar, int v) {
         std::vector<uint8_t> mask(src.size());
         for (size_t i = 0; i < src.size(); ++i) mask[i] = static_cast<uint8_t>(src[i] >> 24);
         const uint32_t colour[][4] = {{255, 255, 255, 255}, {0, 0, 0, 140}, {12, 200, 99, 1}, {255, 0, 128, 0}};
         (scalar ? MaskRowOverScalar : MaskRowOver)(mask.data() + start, dst.data() + start, n, colour[v][0],
                                                    colour[v][1], colour[v][2], colour[v][3]);
       }},
      {"sample", static_cast<int>(std::size(tints) * std::size(sources) * std::size(steps)),
       [&](const std::vector<uint32_t>&, std::vector<uint32_t>& dst, int start, int n, bool scalar, int v) {
         const int t = v % static_cast<int>(std::size(tints)), rest = v / static_cast<int>(std::size(tints));
         const int s = rest % static_cast<int>(std::size(sources)), k = rest / static_cast<int>(std::size(sources));
         // Starting outside the picture, so the clamps and the border taps are both met.
         (scalar ? SampleRowOverScalar : SampleRowOver)(sources[s], -70000 + 9001 * v, -40000 + 7777 * v, steps[k][0],
                                                        steps[k][1], dst.data() + start, n, tints[t]);
       }},
  };
  for (const auto& kernel : kernels)
    for (int variant = 0; variant < kernel.variants; ++variant)
      for (int n : {0, 1, 3, 4, 5, 8, 13, 31}) {
        const int start = (n + variant) % 4;
        const std::vector<uint32_t> src = Texels(rng, static_cast<size_t>(n + start));
        std::vector<uint32_t> a(src.size());
        for (uint32_t& d : a) d = rng() | 0xff000000u;
        std::vector<uint32_t> b = a;
        kernel.run(src, a, start, n, false, variant);
        kernel.run(src, b, start, n, true, variant);
        ASSERT_EQ(a, b) << kernel.name << " variant " << variant << ", row of " << n << " from " << start;
      }
}

}  // namespace
}  // namespace bg
