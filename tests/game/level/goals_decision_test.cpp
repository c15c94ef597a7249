// The end of a level: CheckWinLose's decision for each goal kind at the limit's boundaries, a level
// finished by a real last move, and the countdown of timed levels.
#include <array>
#include <string>

#include "support/board_fixture.h"
#include "support/goal_levels.h"

namespace bg::testing {
namespace {

// Checks when a level is won, lost or still open. The first test writes the level's fields by hand
// and calls CheckWinLose directly; the next ones reach the same decision through a real move, and
// the countdown tests through TimeTick. The limit is shared by both kinds of level: moves in texts
// starting with 0/, seconds in those starting with 1/. A win needs the goal met and the first star
// reached, and a score level also waits until its limit is used up.
struct DecisionCase {
  const char* what;
  Target target;
  int limit;
  int score;
  int blocks;
  std::array<int, 2> counts;
  GameState expected;
  int limitAfter;
};

// The star is inclusive: at limit 0 a score of 500 wins and 499 fails. With moves left, a met goal
// at 499 points stays Playing, since later moves can still earn the star.
TEST(GoalsDecision, CheckWinLoseAtTheLimitBoundaries) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  const DecisionCase cases[] = {
      {"score level before its last move", Target::SCORE, 1, 100000, 0, {0, 0}, GameState::Playing, 1},
      {"score level one short of a star", Target::SCORE, 0, 499, 0, {0, 0}, GameState::PreFailed, 0},
      {"score level on the star", Target::SCORE, 0, 500, 0, {0, 0}, GameState::PreWinAnimations, 0},
      {"limit overrun is put back to 0", Target::SCORE, -3, 500, 0, {0, 0}, GameState::PreWinAnimations, 0},
      {"jelly cleared with moves left", Target::BLOCKS, 4, 500, 0, {0, 0}, GameState::PreWinAnimations, 4},
      {"jelly cleared but no star yet", Target::BLOCKS, 4, 499, 0, {0, 0}, GameState::Playing, 4},
      {"jelly left", Target::BLOCKS, 4, 9999, 1, {0, 0}, GameState::Playing, 4},
      {"jelly cleared by the last move", Target::BLOCKS, 0, 600, 0, {0, 0}, GameState::PreWinAnimations, 0},
      {"jelly left after the last move", Target::BLOCKS, 0, 9999, 1, {0, 0}, GameState::PreFailed, 0},
      {"collected everything", Target::COLLECT, 3, 500, 0, {0, 0}, GameState::PreWinAnimations, 3},
      {"second slot still open", Target::COLLECT, 3, 9999, 0, {0, 2}, GameState::Playing, 3},
      {"collected all, no star yet, moves left", Target::COLLECT, 3, 499, 0, {0, 0}, GameState::Playing, 3},
      {"collected all, no star at the end", Target::COLLECT, 0, 499, 0, {0, 0}, GameState::PreFailed, 0},
      {"ingredient missing at the end", Target::INGREDIENT, 0, 9999, 0, {1, 0}, GameState::PreFailed, 0},
      {"ingredients home at the end", Target::INGREDIENT, 0, 500, 0, {0, 0}, GameState::PreWinAnimations, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one fixture, so each must set the status and every value the decision depends
    // on; otherwise the previous row's result would carry over.
    lm->flow.GameStatus = GameState::Playing;
    lm->level.target = c.target;
    lm->level.star1 = 500;
    lm->level.Limit = c.limit;
    // Score is a static member, not part of this level object, so it has to be overwritten for
    // each row too.
    LevelManager::Score = c.score;
    lm->level.TargetBlocks(c.blocks);
    lm->level.ingrCountTarget = c.counts;
    // The decision is made within this call: no frame runs before the checks, so nothing else can
    // change the status or limit.
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), c.expected);
    EXPECT_EQ(lm->level.Limit, c.limitAfter);
  }
}

struct LastMoveCase {
  const char* what;
  int movesBefore;
  int scoreBefore;
  GameState expected;
};

TEST(GoalsDecision, ScoreLevelIsDecidedAfterItsLastMove) {
  const LastMoveCase cases[] = {
      {"one short of the star", 1, 499, GameState::PreFailed},
      {"exactly the star", 1, 500, GameState::PreWinAnimations},
      {"a move left, far past the star", 2, 100000, GameState::Playing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit is part of the level text, so each row builds its own board; movesBefore 1 gives
    // the text 0/1.
    BoardFixture f(GoalLevel(0, "0/" + std::to_string(c.movesBefore), "500/600/700"));
    f.SetBoard(OneMoveBoard());
    f.lm()->goals.scoreForItem = 0;  // the score stays where the case puts it, whatever the refill does
    LevelManager::Score = c.scoreBefore;
    f.Swap(3, 0, -1, 0);
    // The result is read only after the board has settled, since the decision comes after the move
    // has played out.
    ASSERT_TRUE(f.game().Settle());
    EXPECT_EQ(f.lm()->level.Limit, c.movesBefore - 1);
    EXPECT_EQ(f.lm()->gameStatus(), c.expected);
  }
}

// Piece scores stay switched on here, because clearing the one jelly block is not enough: the win
// also needs the first star at 100 points.
TEST(GoalsDecision, JellyClearedByTheLastMoveWins) {
  BoardFixture f(GoalLevel(3, "0/1", "100/200/300", "", "20"));
  ASSERT_EQ(f.lm()->level.TargetBlocks(), 1);
  f.SetBoard(OneMoveBoard());
  f.Swap(3, 0, -1, 0);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_EQ(f.lm()->level.TargetBlocks(), 0);
  EXPECT_EQ(f.lm()->level.Limit, 0);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PreWinAnimations);
}

TEST(GoalsDecision, CollectedPiecesFinishTheLevelWhenTheirFlightsLand) {
  // Three pieces of colour 3 (collect item 4), all taken by the one line of the move.
  BoardFixture f(GoalLevel(1, "0/5", "10/20/30", "COLLECT COUNT 3/0\nCOLLECT ITEMS 4/0\n"));
  f.SetBoard(OneMoveBoard());
  f.Swap(3, 0, -1, 0);
  f.game().RunFrames(30);
  EXPECT_EQ(f.lm()->level.ingrCountTarget[0], 0);  // counted as each flight starts
  f.game().RunSeconds(2);
  EXPECT_EQ(f.lm()->level.ingrCountTarget[0], 0);  // and never below, however many more fall in
  EXPECT_FALSE(f.lm()->goals.ingredientFly());
  // Two seconds after the last flight the win may have moved on to a later status, so the checks
  // only rule out still playing and having failed.
  EXPECT_NE(f.lm()->gameStatus(), GameState::Playing);
  EXPECT_NE(f.lm()->gameStatus(), GameState::PreFailed);
}

TEST(GoalsCountdown, RunsOnePerSecondOnlyWhilePlaying) {
  BoardFixture f(GoalLevel(0, "1/60", "100000/200000/300000"));
  LevelManager* lm = f.lm();
  ASSERT_EQ(lm->gameStatus(), GameState::Playing);
  // A fresh countdown replaces the level's own: with two running this would go twice as fast.
  lm->level.Limit = 60;
  lm->StartCoroutine(lm->TimeTick());
  EXPECT_EQ(lm->level.Limit, 59);  // its first step is taken at once
  // The extra half second keeps the check between two ticks: 59 less ten ticks is 49, and the next
  // tick is not yet due.
  f.game().RunSeconds(10.5);
  EXPECT_EQ(lm->level.Limit, 49);

  lm->flow.GameStatus = GameState::BlockedGame;  // a popup holds the game
  f.game().RunSeconds(5);
  EXPECT_EQ(lm->level.Limit, 49);

  lm->flow.GameStatus = GameState::Playing;
  // The countdown must resume by itself after the popup: 48 seconds take 49 down to 1, with the
  // level still open, and one more second ends it.
  f.game().RunSeconds(48);
  EXPECT_EQ(lm->level.Limit, 1);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  f.game().RunSeconds(1);
  EXPECT_EQ(lm->level.Limit, 0);
  EXPECT_EQ(lm->gameStatus(), GameState::PreFailed);  // the score never reached a star
}

// At 150 points only the first star, at 100, is reached, and that is enough. No move is made, so
// the clock alone brings the decision.
TEST(GoalsCountdown, AScoreLevelPastItsStarIsWonWhenTheTimeRunsOut) {
  BoardFixture f(GoalLevel(0, "1/3", "100/200/300"));
  LevelManager* lm = f.lm();
  ASSERT_EQ(lm->gameStatus(), GameState::Playing);
  LevelManager::Score = 150;
  for (int i = 0; i < 600 && lm->gameStatus() == GameState::Playing; ++i) f.game().RunFrame();
  EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
  EXPECT_EQ(lm->level.Limit, 0);
}

TEST(GoalsCountdown, EndsOnTheMap) {
  BoardFixture f(GoalLevel(0, "1/60", "100000/200000/300000"));
  LevelManager* lm = f.lm();
  lm->flow.GameStatus = GameState::Map;
  // Longer than one tick, so the countdown is sure to meet the Map status at least once.
  f.game().RunSeconds(1.5);
  lm->flow.GameStatus = GameState::Playing;
  const int before = lm->level.Limit;
  // Unlike BlockedGame, which only pauses the countdown, Map ends it for good: back in Playing,
  // three seconds must take nothing off the limit.
  f.game().RunSeconds(3);
  EXPECT_EQ(lm->level.Limit, before);
}

}  // namespace
}  // namespace bg::testing
