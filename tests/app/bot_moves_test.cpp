// The playtesting bots' choice of move on hand-made boards, and the report's statistics.
#include "app/common/bot_moves.h"

#include <gtest/gtest.h>

#include "app/common/difficulty.h"
#include "game/core/board_text.h"

namespace bg::testing {
namespace {

// Swap A lines up three 2s down the last column; swap B lines up five 3s in the fourth row, which
// scores more and lowers whatever stands above that row. Neither settles into a second line.
std::vector<std::string> TwoMoves(const char* aboveB = "1") {
  // aboveB fills column 4 of the third row, right over the fourth, so an "i" there sinks one cell
  // when swap B clears the row below it.
  return {"2 0 4 5 0 1", "0 1 2 4 5 0", std::string("1 0 1 0 ") + aboveB + " 2", "3 3 0 3 3 2", "4 5 3 1 2 5"};
}
// Each holds a piece's column and row, counted from 0, then the step to its partner. kA swaps the
// 2 at (4, 4) with the 5 on its right, so column 5 reads 2, 2, 2 from row 2 down; kB swaps the 0
// at (2, 3) with the 3 below it.
constexpr BotMove kA{4, 4, 1, 0}, kB{2, 3, 0, 1};

TEST(BotMoves, EachBotTakesTheMoveItIsAfter) {
  struct Case {
    const char* what;
    Target target;
    std::vector<int> collect;
    bool jellyUnderA;
    const char* aboveB;
    BotMove greedy, goal;
  };
  const Case cases[] = {
      {"score: both take the bigger line", Target::SCORE, {}, false, "1", kB, kB},
      {"collect 2s: the goal bot takes the 2s", Target::COLLECT, {2}, false, "1", kB, kA},
      {"collect 3s: the line of 3s", Target::COLLECT, {3}, false, "1", kB, kB},
      {"jelly under the 2s: its layers outscore the longer line", Target::BLOCKS, {}, true, "1", kA, kA},
      {"an ingredient over the 3s: the goal bot lowers it", Target::INGREDIENT, {}, true, "i", kA, kB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardState b = BoardText(TwoMoves(c.aboveB));
    // The single layers lie under exactly the three cells that swap A clears. In the ingredient
    // case they draw the greedy bot to A, so its choice differs from the goal bot's.
    if (c.jellyUnderA)
      for (int row = 2; row < 5; ++row) {
        b.At(5, row)->type = SquareTypes::BLOCK;
        b.At(5, row)->layers = 1;
      }
    BotGoal goal;
    goal.target = c.target;
    goal.collectColours = c.collect;
    BotRandom random(3);
    EXPECT_EQ(ChooseBotMove(BotStrategy::Greedy, b, goal, {}, random), c.greedy);
    EXPECT_EQ(ChooseBotMove(BotStrategy::Goal, b, goal, {}, random), c.goal);
  }
}

TEST(BotMoves, LooksAheadOnACopyWithoutGuessingTheRefill) {
  const BoardState b = BoardText(TwoMoves());
  const BoardState before = b;
  BotGoal goal;
  goal.target = Target::COLLECT;
  goal.collectColours = {2};
  const BotValue a = JudgeBotMove(b, kA, goal);
  EXPECT_TRUE(a.kept);
  // The three 2s cleared are three steps towards the goal, at 10 points each.
  EXPECT_EQ(a.goal, 3);
  EXPECT_EQ(a.score, 30);  // three pieces and nothing more: the pieces dropped in line up with nothing
  EXPECT_FALSE(JudgeBotMove(b, BotMove{0, 0, 1, 0}, goal).kept);  // no line: the swap goes back
  EXPECT_EQ(b, before);
}

TEST(BotMoves, AnIngredientThatLeavesTheBoardCountsAsBroughtDown) {
  // Swapping the 4 right lines up the bottom row's 0s; the ingredient above them drops to the
  // bottom and leaves the board.
  const BoardState b = BoardText({"1 2 3 4 1", "2 3 4 1 2", "3 i 1 2 3", "0 0 4 0 1"});
  BotGoal goal;
  goal.target = Target::INGREDIENT;
  const BotValue v = JudgeBotMove(b, BotMove{2, 3, 1, 0}, goal);
  ASSERT_TRUE(v.kept);
  // The ingredient is gone from the board once the move is played, so the progress has to come
  // from its having left, not from where it stands.
  EXPECT_GT(v.goal, 0);
}

TEST(BotMoves, RandomTakesOnlyKeptSwapsTheGameHasNotTurnedDown) {
  const BoardState b = BoardText(TwoMoves());
  const BotGoal goal;
  std::vector<BotMove> kept;
  // Besides swap A the board offers, for example, the 1 at (1, 1) swapped with the 0 below it,
  // which makes 1 1 1 in the third row, so several moves can turn up while kB is barred.
  for (int seed = 1; seed <= 40; ++seed) {
    BotRandom random(static_cast<uint64_t>(seed));
    const auto m = ChooseBotMove(BotStrategy::Random, b, goal, {kB}, random);
    ASSERT_TRUE(m);
    EXPECT_NE(*m, kB);
    EXPECT_TRUE(JudgeBotMove(b, *m, goal).kept);
    if (std::find(kept.begin(), kept.end(), *m) == kept.end()) kept.push_back(*m);
  }
  EXPECT_GT(kept.size(), 1u);  // not always the same one
  // The swap turned down counts from either of its two pieces.
  BotRandom random(1);
  // This is kB named from its lower piece: one step up from (2, 4) joins the same pair as one step
  // down from (2, 3).
  EXPECT_NE(ChooseBotMove(BotStrategy::Greedy, b, goal, {BotMove{2, 4, 0, -1}}, random), kB);
  // No swap on a two by two board can line up three, so the choice comes back empty.
  EXPECT_FALSE(ChooseBotMove(BotStrategy::Goal, BoardText({"0 1", "2 3"}), goal, {}, random));
}

TEST(DifficultyStats, WilsonIntervalAndPercentile) {
  struct Case {
    int wins, runs;
    double low, high;
  };
  // With no win in ten runs the upper end is z²/(n + z²) = 3.84/13.84 = 0.2775 for z = 1.96, and
  // ten wins mirror it. No runs at all must give the whole range, not a division by zero.
  for (const Case& c : {Case{0, 10, 0, 0.2775}, Case{10, 10, 0.7225, 1}, Case{5, 10, 0.2366, 0.7634},
                        Case{81, 100, 0.7222, 0.8749}, Case{0, 0, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.wins) + " of " + std::to_string(c.runs));
    const Interval i = WilsonInterval(c.wins, c.runs);
    EXPECT_NEAR(i.low, c.low, 1e-4);
    EXPECT_NEAR(i.high, c.high, 1e-4);
  }
  EXPECT_EQ(Percentile90({}), 0);
  EXPECT_EQ(Percentile90({5}), 5);
  // The rank is nine tenths of the count, rounded up, in sorted order: the 9th of these ten
  // unsorted values, and the 10th of eleven.
  EXPECT_EQ(Percentile90({10, 1, 9, 2, 8, 3, 7, 4, 6, 5}), 9);
  EXPECT_EQ(Percentile90({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 10);
}

TEST(DifficultyStats, SummariseCountsPerLevelAndBot) {
  auto run = [](int level, BotStrategy s, bool won, int used, int stars, int score) {
    DifficultyRun r;
    r.level = level;
    r.strategy = s;
    // A run that is not won is marked unfinished too, so the lost goal run is the one cutShort
    // counts below.
    r.won = r.finished = won;
    r.limit = 20;
    r.used = used;
    r.stars = stars;
    r.score = score;
    return r;
  };
  const auto rows =
      Summarise({run(3, BotStrategy::Goal, true, 10, 2, 1000), run(3, BotStrategy::Hint, false, 20, 0, 200),
                 run(3, BotStrategy::Goal, false, 20, 0, 400), run(3, BotStrategy::Goal, true, 12, 3, 1600)});
  ASSERT_EQ(rows.size(), 2u);
  const DifficultyStats& g = rows[0];
  EXPECT_EQ(g.strategy, BotStrategy::Goal);
  EXPECT_EQ(g.runs, 3);
  EXPECT_EQ(g.wins, 2);
  EXPECT_EQ(g.cutShort, 1);
  EXPECT_NEAR(g.passRate, 2 / 3.0, 1e-9);
  // The goal runs used 10, 20 and 12, so the mean is 42 / 3, and the 90th percentile of three
  // values is the largest.
  EXPECT_NEAR(g.meanUsed, 14, 1e-9);
  EXPECT_EQ(g.p90Used, 20);
  EXPECT_NEAR(g.stars[0] + g.stars[1] + g.stars[2] + g.stars[3], 1, 1e-9);
  EXPECT_NEAR(g.stars[3], 1 / 3.0, 1e-9);
  EXPECT_NEAR(g.meanScore, 1000, 1e-9);
  EXPECT_EQ(rows[1].strategy, BotStrategy::Hint);
  EXPECT_EQ(rows[1].wins, 0);
}

TEST(DifficultyCurve, FallsThroughEachGroupWithABreatherAfterEachHardLevel) {
  for (int level = 1; level <= 120; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const double rate = TargetPassRate(level);
    EXPECT_GE(rate, kCurveFloor);
    if (level % kLevelsPerGroup == 1) {
      EXPECT_NEAR(rate, 0.9, 0.05);
    }
    if (level % kLevelsPerGroup == 0) {
      EXPECT_NEAR(rate, 0.35, 0.05);
    }
    if (rate < 0.5) {
      EXPECT_GE(TargetPassRate(level + 1), 0.7);
    }
  }
}

// The workers' reports are those of the games alone: one process or several, the same runs in
// the same order.
TEST(DifficultyJobs, TheSameGamesOnOneWorkerOrSeveral) {
  // Jobs are ordered by level, then bot, then seed counted up from 5: two levels, two bots and two
  // runs make eight, and the first two are level 2's goal bot with seeds 5 and 6.
  const std::vector<DifficultyJob> jobs = DifficultyJobs(2, 3, {BotStrategy::Goal, BotStrategy::Random}, 2, 5);
  ASSERT_EQ(jobs.size(), 8u);
  EXPECT_EQ(jobs[1].seed, 6u);
  EXPECT_EQ(jobs[2].strategy, BotStrategy::Random);
  EXPECT_EQ(jobs[4].level, 3);
  std::vector<DifficultyRun> alone, shared;
  std::string error;
  size_t heard = 0;
  ASSERT_TRUE(PlayDifficultyJobs(jobs, 1, alone, error)) << error;
  ASSERT_TRUE(PlayDifficultyJobs(jobs, 3, shared, error, [&](size_t done, size_t) { heard = done; })) << error;
  EXPECT_EQ(heard, jobs.size());
  ASSERT_EQ(alone.size(), jobs.size());
  ASSERT_EQ(shared.size(), jobs.size());
  // Several workers may finish in any order, so each result has to land at the index of its job,
  // whichever worker played it.
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shared[i].level, jobs[i].level);
    EXPECT_EQ(shared[i].seed, jobs[i].seed);
    EXPECT_TRUE(shared[i].finished);
    EXPECT_GT(shared[i].used, 0);
    EXPECT_EQ(shared[i].won, alone[i].won);
    EXPECT_EQ(shared[i].used, alone[i].used);
    EXPECT_EQ(shared[i].score, alone[i].score);
    EXPECT_EQ(shared[i].stars, alone[i].stars);
  }
}

}  // namespace
}  // namespace bg::testing
