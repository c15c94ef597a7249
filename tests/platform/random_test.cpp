#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace bg {
namespace {

TEST(RandomGeneratorTest, SequenceIsFixedBySeedEverywhere) {
  // Reference values of xoshiro256** seeded through SplitMix64, computed independently; a port
  // to another machine or library must produce exactly these.
  RandomGenerator g(12345);
  EXPECT_EQ(g.NextU64(), 0xbe6a36374160d49bull);
  EXPECT_EQ(g.NextU64(), 0x214aaa0637a688c6ull);
  EXPECT_EQ(g.NextU64(), 0xf69d16de9954d388ull);

  RandomGenerator dice(2026);
  std::vector<int> rolls;
  for (int i = 0; i < 10; ++i) rolls.push_back(dice.Range(0, 6));
  EXPECT_EQ(rolls, (std::vector<int>{3, 1, 4, 5, 4, 4, 5, 4, 5, 1}));

  RandomGenerator a(7), b(7), c(8);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU64(), b.NextU64());
  EXPECT_NE(RandomGenerator(7).NextU64(), c.NextU64());

  RandomGenerator copy = a;  // a copy continues the same sequence
  EXPECT_EQ(copy.Range(0, 1000), a.Range(0, 1000));
}

TEST(RandomGeneratorTest, IntRangeStaysInBoundsAndIsEven) {
  RandomGenerator g(1);
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 6}, Case{-3, 2}, Case{5, 6}, Case{INT_MIN, INT_MAX}, Case{-10, 10}}) {
    for (int i = 0; i < 2000; ++i) {
      int v = g.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
  EXPECT_EQ(g.Range(4, 4), 4);
  EXPECT_EQ(g.Range(9, 2), 9);

  // Six colours drawn 60000 times: each within 5 % of its share.
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) ++counts[static_cast<size_t>(g.Range(0, 6))];
  for (int n : counts) EXPECT_NEAR(n, 10000, 500);

  // A wide span that does not divide 2^32: plain modulo would give its lowest 40 % half the draws.
  const int64_t span = 3578139412;  // about 2^32 * 5 / 6
  const int max = static_cast<int>(INT_MIN + span);
  int low = 0;
  for (int i = 0; i < 30000; ++i) low += static_cast<int64_t>(g.Range(INT_MIN, max)) - INT_MIN < span * 2 / 5;
  EXPECT_NEAR(low, 30000 * 0.4, 400);
}

TEST(RandomGeneratorTest, FloatsValuesAndDiscStayInside) {
  RandomGenerator g(99);
  double sum = 0;
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = g.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v), hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);

  for (int i = 0; i < 2000; ++i) {
    float v = g.Range(0.1f, 0.3f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.3f);
    float w = g.Range(5.0f, -5.0f);  // bounds in either order
    ASSERT_GE(w, -5.0f);
    ASSERT_LE(w, 5.0f);
  }
  EXPECT_EQ(g.Range(2.5f, 2.5f), 2.5f);

  int quadrant[4] = {};
  double outerRing = 0;
  for (int i = 0; i < 20000; ++i) {
    Vector2 p = g.insideUnitCircle();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    ++quadrant[(p.x >= 0) + 2 * (p.y >= 0)];
    outerRing += p.magnitude() > 0.7071f;  // half the area of the disc
  }
  for (int q : quadrant) EXPECT_NEAR(q, 5000, 300);
  EXPECT_NEAR(outerRing / 20000, 0.5, 0.02);
}

TEST(RandomTest, FacadeDrawsFromTheGeneratorInUse) {
  Random::InitState(5);
  RandomGenerator expected(5);
  EXPECT_EQ(Random::Range(0, 100), expected.Range(0, 100));

  {
    Random::Scope scope(77);
    RandomGenerator same(77);
    EXPECT_EQ(&Random::Generator(), &scope.generator());
    EXPECT_EQ(Random::value(), same.value());
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), same.Range(-1.0f, 1.0f));
    EXPECT_EQ(Random::insideUnitCircle(), same.insideUnitCircle());
  }
  // Back on the built-in generator, which the scope did not advance.
  EXPECT_EQ(Random::Range(0, 100), expected.Range(0, 100));

  RandomGenerator own(3);
  Random::Use(&own);
  Random::Range(0, 10);
  EXPECT_NE(own, RandomGenerator(3));
  Random::Use(nullptr);
  EXPECT_NE(&Random::Generator(), &own);
}

}  // namespace
}  // namespace bg
