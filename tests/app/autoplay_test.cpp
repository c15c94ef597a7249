// The autoplay tool: one line per run, a summary over several seeds, the same play for the same
// seed, and every shipped level played to a result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/autoplay.h"
#include "app/tool_run.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/prefs_store.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::RunTool;

json WithoutWallTime(json j) {
  j.erase("wallMs");
  return j;
}

TEST(AutoplayTool, OneRunPrintsItsResultAndRepeatsForTheSameSeed) {
  const auto a = RunTool({"autoplay", "--level", "2", "--seed", "7"});
  const auto b = RunTool({"autoplay", "--level", "2", "--seed", "7"});
  ASSERT_EQ(a.status, 0) << a.err;
  const auto lines = Lines(a.out);
  ASSERT_EQ(lines.size(), 1u) << a.out;
  const json r = json::parse(lines[0]);
  EXPECT_EQ(r["level"], 2);
  EXPECT_EQ(r["seed"], 7);
  EXPECT_TRUE(r["result"] == "won" || r["result"] == "lost") << r;
  EXPECT_FALSE(r.contains("reason")) << r;
  EXPECT_GT(r["moves"].get<int>(), 0);
  EXPECT_GT(r["score"].get<int>(), 0);
  EXPECT_GE(r["stars"].get<int>(), 0);
  EXPECT_LE(r["stars"].get<int>(), 3);
  EXPECT_GT(r["gameSeconds"].get<double>(), 1.0);
  EXPECT_GE(r["wallMs"].get<double>(), 0.0);
  EXPECT_EQ(WithoutWallTime(r), WithoutWallTime(json::parse(Lines(b.out).at(0))));
  EXPECT_TRUE(a.err.empty()) << a.err;  // no progress bar for a single run
}

TEST(AutoplayTool, SeveralRunsPlayConsecutiveSeedsAndEndWithASummary) {
  const auto r = RunTool({"autoplay", "--level", "4", "--seed", "3", "--runs", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  double wins = 0, score = 0, stars = 0, moves = 0;
  for (int k = 0; k < 3; ++k) {
    const json run = json::parse(lines[k]);
    EXPECT_EQ(run["seed"], 3 + k);
    wins += run["result"] == "won";
    score += run["score"].get<double>();
    stars += run["stars"].get<double>();
    moves += run["moves"].get<double>();
  }
  const json summary = json::parse(lines[3]);
  EXPECT_EQ(summary["runs"], 3);
  EXPECT_DOUBLE_EQ(summary["winRate"].get<double>(), wins / 3);
  EXPECT_DOUBLE_EQ(summary["meanScore"].get<double>(), score / 3);
  EXPECT_DOUBLE_EQ(summary["meanStars"].get<double>(), stars / 3);
  EXPECT_DOUBLE_EQ(summary["meanMoves"].get<double>(), moves / 3);
  EXPECT_NE(r.err.find("3/3"), std::string::npos) << r.err;  // the progress bar
  // A game played after others in the same process plays as it does alone.
  const auto alone = RunTool({"autoplay", "--level", "4", "--seed", "5"});
  EXPECT_EQ(WithoutWallTime(json::parse(lines[2])), WithoutWallTime(json::parse(Lines(alone.out).at(0))));
}

TEST(AutoplayTool, BadOptionsExitWithTwo) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"autoplay"}, "--level is required"},
      {{"autoplay", "--level", "0"}, "--level needs a level number"},
      {{"autoplay", "--level", "2", "--runs", "0"}, "--runs needs a count"},
      {{"autoplay", "--level", "2", "--seed", "-1"}, "--seed needs a whole number"},
      {{"autoplay", "--level", "2", "--fast"}, "missing value for --fast"},
      {{"autoplay", "--level", "2", "--fast", "1"}, "unknown option --fast"},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(AutoplayTool, ALevelThatDoesNotExistIsCutShortWithAReason) {
  const auto r = RunTool({"autoplay", "--level", "999"});
  EXPECT_EQ(r.status, 1);
  const json run = json::parse(Lines(r.out).at(0));
  EXPECT_EQ(run["result"], "lost");
  EXPECT_NE(run["reason"].get<std::string>().find("level 999"), std::string::npos) << run;
  EXPECT_NE(r.err.find("level 999"), std::string::npos) << r.err;
}

// Every shipped level ends, won or lost, well within the cap; none hangs on the hint player.
TEST(Autoplay, EveryShippedLevelPlaysToAResult) {
  Debug::SetEcho(false);
  // The map offers the levels numbered from 1 without a gap, so the first missing number ends them.
  int shipped = 0;
  while (Resources::Resolve("Levels/" + std::to_string(shipped + 1))) ++shipped;
  ASSERT_GT(shipped, 0);
  for (int level = 1; level <= shipped; ++level) {
    AutoplayOptions o;
    o.level = level;
    o.seed = 11;
    const AutoplayResult r = Autoplay(o);
    EXPECT_TRUE(r.finished) << "level " << level << ": " << r.reason;
    EXPECT_GT(r.moves, 0) << "level " << level;
    if (r.won) {
      EXPECT_GE(r.stars, 1) << "level " << level;
    }
  }
}

// Boards that never ended: on the big ones and those with few colours the win's detonations made
// special pieces faster than they went off, so the win sequence ran for the whole hour; with one
// colour every piece that dropped in lined up, so the first move never settled. Each is won now,
// and the score it ends with is the one stored.
TEST(Autoplay, BigBoardsAndFewColoursPlayToTheirEnd) {
  Debug::SetEcho(false);
  const struct {
    int cols, rows, colors;
    uint64_t seed;
  } cases[] = {
      {20, 20, 5, 2}, {20, 20, 5, 3}, {9, 9, 3, 1}, {9, 9, 2, 1}, {9, 9, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + ", " + std::to_string(c.colors) +
                 " colours, seed " + std::to_string(c.seed));
    testing::TempDir data("bg_autoplay");
    data.UseAsDataPath();
    testing::WriteLevel(data, 1, testing::PlainLevel(c.cols, c.rows, c.colors));
    AutoplayOptions o;
    o.level = 1;
    o.seed = c.seed;
    o.prefsPath = data.Path("prefs.db");
    const AutoplayResult r = Autoplay(o);
    ASSERT_TRUE(r.finished) << r.reason;
    EXPECT_TRUE(r.won);
    const auto stored = PreferencesStore::OpenFile(o.prefsPath);
    EXPECT_EQ(stored->GetInt("Score1"), r.score);
    EXPECT_EQ(stored->GetInt("Level.001.StarsCount"), r.stars);
  }
}

}  // namespace
}  // namespace bg
