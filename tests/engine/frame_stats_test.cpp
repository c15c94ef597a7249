// The frame figures a player sees with --frame-stats: nearest-rank percentiles of each part.
#include <gtest/gtest.h>

#include "engine/frame_stats.h"

namespace bg {
namespace {

TEST(FrameStats, PercentilesAreNearestRankOfEachPartAndTheirSum) {
  FrameStats s;
  EXPECT_EQ(s.Of(FrameStats::kFrame).worst, 0);  // no frames yet: nothing to report but zeros
  // Frames of 1..100 ms of update, given out of order; drawing a constant 2 ms, no presenting.
  for (int i = 100; i >= 1; --i) s.Add(((i * 37) % 100 + 1) / 1000.0, 0.002, 0);
  ASSERT_EQ(s.frames(), 100u);
  const auto u = s.Of(FrameStats::kUpdate);
  EXPECT_NEAR(u.median, 50, 1e-3);
  EXPECT_NEAR(u.p90, 90, 1e-3);
  EXPECT_NEAR(u.p99, 99, 1e-3);
  EXPECT_NEAR(u.worst, 100, 1e-3);
  EXPECT_NEAR(s.Of(FrameStats::kDraw).p99, 2, 1e-3);
  EXPECT_NEAR(s.Of(FrameStats::kPresent).worst, 0, 1e-9);
  EXPECT_NEAR(s.Of(FrameStats::kFrame).worst, 102, 1e-3);
  const std::string r = s.Report();
  EXPECT_EQ(r.rfind("frames: 100\n", 0), 0u) << r;
  EXPECT_NE(r.find("update      50.000    90.000    99.000   100.000"), std::string::npos) << r;
}

}  // namespace
}  // namespace bg
