// The goal rules on their own: which part of a goal is done, when the whole goal is met, the
// stars a score earns and how a level ends, for every kind of goal at the limit's boundaries.
#include "game/core/goals.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

GoalProgress Goal(Target target, int limit, int score, int blocks = 0, std::array<int, 2> slots = {0, 0}) {
  GoalProgress g;
  g.target = target;
  g.limit = limit;
  g.score = score;
  g.star1 = 500;
  g.blocksLeft = blocks;
  g.slotsLeft = slots;
  return g;
}

TEST(Goals, EndDecisionAtTheLimitBoundaries) {
  struct Case {
    const char* what;
    GoalProgress goal;
    bool met;
    LevelEnd end;
  };
  const Case cases[] = {
      // A score level's goal is the first star, but it plays out its limit.
      {"score level before its last move", Goal(Target::SCORE, 1, 100000), true, LevelEnd::Playing},
      {"score level one short of a star", Goal(Target::SCORE, 0, 499), false, LevelEnd::Failed},
      {"score level on the star", Goal(Target::SCORE, 0, 500), true, LevelEnd::Won},
      {"limit overrun", Goal(Target::SCORE, -3, 500), true, LevelEnd::Won},
      {"jelly cleared with moves left", Goal(Target::BLOCKS, 4, 500), true, LevelEnd::Won},
      {"jelly cleared but no star yet", Goal(Target::BLOCKS, 4, 499), true, LevelEnd::Playing},
      {"jelly left", Goal(Target::BLOCKS, 4, 9999, 1), false, LevelEnd::Playing},
      {"jelly cleared by the last move", Goal(Target::BLOCKS, 0, 600), true, LevelEnd::Won},
      {"jelly left after the last move", Goal(Target::BLOCKS, 0, 9999, 1), false, LevelEnd::Failed},
      {"collected everything", Goal(Target::COLLECT, 3, 500), true, LevelEnd::Won},
      {"second slot still open", Goal(Target::COLLECT, 3, 9999, 0, {0, 2}), false, LevelEnd::Playing},
      {"collected all, no star at the end", Goal(Target::COLLECT, 0, 499), true, LevelEnd::Failed},
      {"ingredient missing at the end", Goal(Target::INGREDIENT, 0, 9999, 0, {1, 0}), false, LevelEnd::Failed},
      {"ingredients home at the end", Goal(Target::INGREDIENT, 0, 500), true, LevelEnd::Won},
      // Jelly left on a collect level is no part of its goal.
      {"collect level with jelly on the board", Goal(Target::COLLECT, 2, 500, 5), true, LevelEnd::Won},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GoalMet(c.goal), c.met);
    EXPECT_EQ(DecideEnd(c.goal), c.end);
  }
}

TEST(Goals, EachGoalIconTicksOnItsOwnPart) {
  const GoalProgress g = Goal(Target::COLLECT, 5, 500, 2, {0, 3});
  EXPECT_TRUE(GoalPartDone(g, GoalPart::Slot1));
  EXPECT_FALSE(GoalPartDone(g, GoalPart::Slot2));
  EXPECT_FALSE(GoalPartDone(g, GoalPart::Jelly));
  EXPECT_TRUE(GoalPartDone(g, GoalPart::Score));
  EXPECT_FALSE(GoalPartDone(Goal(Target::SCORE, 5, 499), GoalPart::Score));
}

TEST(Goals, StarsFollowTheScoreAndAreNeverTakenBack) {
  struct Case {
    int score, before, stars;
  };
  const std::array<int, 3> thresholds = {100, 200, 300};
  const Case cases[] = {{0, 0, 0},   {99, 0, 0},   {100, 0, 1}, {199, 0, 1}, {200, 0, 2},
                        {300, 0, 3}, {5000, 1, 3}, {0, 2, 2},   {150, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(StarsFor(c.score, thresholds, c.before), c.stars);
  }
  // Thresholds out of order: a score past the third earns three whatever the second asks.
  EXPECT_EQ(StarsFor(250, {100, 400, 200}, 0), 3);
}

}  // namespace
}  // namespace bg
