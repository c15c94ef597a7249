// The drawing's own circle, exponential and error functions against the C library's double precision:
// within one float step everywhere the art and the effects reach, with the library's answers at
// the edges (zero's sign, infinities, NaN), so that their being our own costs no accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "engine/math.h"

namespace bg {
namespace {

// How many representable floats lie between a and b.
int64_t FloatSteps(float a, float b) {
  auto key = [](float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
  };
  return std::llabs(key(a) - key(b));
}

struct Case {
  const char* name;
  std::function<float(float, float)> ours;
  std::function<double(double, double)> exact;
  float lo, hi;
};

TEST(DrawingMaths, WithinOneFloatStepOfTheLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"sin", [](float x, float) { return Mathf::Sin(x); }, [](double x, double) { return std::sin(x); }, -400, 400},
      {"cos", [](float x, float) { return Mathf::Cos(x); }, [](double x, double) { return std::cos(x); }, -400, 400},
      {"atan2", [](float y, float x) { return Mathf::Atan2(y, x); },
       [](double y, double x) { return std::atan2(y, x); }, -50, 50},
      {"exp", [](float x, float) { return Mathf::Exp(x); }, [](double x, double) { return std::exp(x); }, -103, 88},
      {"erfc", [](float x, float) { return Mathf::Erfc(x); }, [](double x, double) { return std::erfc(x); }, -6, 9.5f},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    std::uniform_real_distribution<float> any(c.lo, c.hi);
    std::vector<std::pair<float, float>> args;
    for (int i = 0; i < 200000; ++i) args.push_back({any(rng), any(rng)});
    // Where quadrants meet and the reduction is at its tightest.
    for (int k = -64; k <= 64; ++k) {
      const float q = k * Mathf::PI / 2;
      for (float a : {q, std::nextafter(q, -inf), std::nextafter(q, inf)})
        args.push_back({a, 1.0f}), args.push_back({1.0f, a});
    }
    for (float small : {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-8f})
      args.push_back({small, small}), args.push_back({small, -1.0f});
    for (auto [a, b] : args) {
      const float want = static_cast<float>(c.exact(a, b)), got = c.ours(a, b);
      const int64_t steps = FloatSteps(got, want);
      ASSERT_LE(steps, 1) << c.name << "(" << a << ", " << b << ") = " << got << ", not " << want;
    }
  }
}

TEST(DrawingMaths, EdgesAsTheLibraryGivesThem) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Mathf::Sin(inf)));
  EXPECT_TRUE(std::isnan(Mathf::Cos(-inf)));
  EXPECT_TRUE(std::isnan(Mathf::Sin(nan)));
  EXPECT_TRUE(std::isnan(Mathf::Atan2(nan, 1)));
  EXPECT_TRUE(std::isnan(Mathf::Exp(nan)));
  EXPECT_EQ(Mathf::Exp(inf), inf);
  EXPECT_EQ(Mathf::Exp(-inf), 0.0f);
  EXPECT_EQ(Mathf::Exp(0), 1.0f);
  EXPECT_EQ(Mathf::Cos(0), 1.0f);
  EXPECT_EQ(Mathf::Erfc(inf), 0.0f);
  EXPECT_EQ(Mathf::Erfc(-inf), 2.0f);
  EXPECT_EQ(Mathf::Erfc(0), 1.0f);
  EXPECT_TRUE(std::isnan(Mathf::Erfc(nan)));
  EXPECT_TRUE(std::signbit(Mathf::Sin(-0.0f)));
  const struct {
    float y, x;
  } atan2s[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {inf, inf}, {-inf, inf},
                {inf, -inf},  {1, inf},      {1, -inf},     {-1, -inf},     {inf, 3},   {-2, 0}};
  for (auto [y, x] : atan2s) {
    const float want = std::atan2(y, x), got = Mathf::Atan2(y, x);
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << ", " << x;
    EXPECT_LE(FloatSteps(got, want), 1) << y << ", " << x;
  }
}

}  // namespace
}  // namespace bg
