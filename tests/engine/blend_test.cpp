// The vector row kernel against the one-pixel-at-a-time reference: the same pixels for every
// alpha (0, 255 and between), for sums that overflow a channel, and for rows of any length and
// start, so the frame is the same picture whichever the machine runs.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace bg
