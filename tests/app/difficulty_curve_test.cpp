// Every shipped level against the designed difficulty curve, measured with the goal bot on a small
// run. A level fails when its pass rate is clearly off the curve: when even the edge of its 95 %
// interval lies outside the curve's tolerance, or under the floor.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/common/difficulty.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace bg::testing {
namespace {

// Enough games that a level a quarter off its target cannot pass, few enough for a minute of CPU.
constexpr int kRuns = 30;

TEST(DifficultyCurve, EveryShippedLevelFollowsTheCurve) {
  int levels = 0;
  while (Resources::Resolve("Levels/" + std::to_string(levels + 1))) ++levels;
  ASSERT_GT(levels, 0);
  Debug::SetEcho(false);
  std::vector<DifficultyRun> runs;
  std::string error;
  ASSERT_TRUE(PlayDifficultyJobs(DifficultyJobs(1, levels, {kCurveStrategy}, kRuns), 6, runs, error)) << error;
  int near = 0;
  for (const DifficultyStats& s : Summarise(runs)) {
    const double target = TargetPassRate(s.level);
    SCOPED_TRACE("level " + std::to_string(s.level) + ": pass rate " + std::to_string(s.passRate) + ", target " +
                 std::to_string(target));
    EXPECT_EQ(s.cutShort, 0);
    EXPECT_GE(s.interval.high, target - kCurveTolerance);
    EXPECT_LE(s.interval.low, target + kCurveTolerance);
    EXPECT_GE(s.interval.high, kCurveFloor);
    near += std::abs(s.passRate - target) <= kCurveTolerance;
  }
  // Most levels stand within the tolerance on the small run as well, not only at its edge.
  EXPECT_GE(near * 10, levels * 8) << near << " of " << levels << " levels within " << kCurveTolerance;
}

}  // namespace
}  // namespace bg::testing
