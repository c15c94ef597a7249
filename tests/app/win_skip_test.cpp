// A tap during the bonus after a win: the rest of the win sequence passes at once, and it ends
// exactly where the played-out sequence ends: the same score, stars, moves, board and stored result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"

namespace bg {
namespace {

struct WinEnd {
  int score = 0;
  int stars = 0;
  int limit = 0;
  int storedStars = 0;
  int bestScore = 0;
  std::vector<std::string> board;
  int framesToResult = 0;  // from the tap (or the moment it would have come) to the result window
  bool windowOpen = false;
};

// Level n won with the developer key as soon as it can be played, tapped on the board `tapAfter`
// seconds into the win sequence, or played out when `tap` is false.
WinEnd Win(int level, uint64_t seed, bool tap, double tapAfter) {
  GameSetup setup;
  setup.seed = seed;
  HeadlessGame game(setup);
  std::string error;
  WinEnd end;
  if (!game.StartLevel(level, error)) {
    ADD_FAILURE() << "level " << level << ": " << error;
    return end;
  }
  LevelManager* lm = game.level();
  game.PressKey(KeyCode::W);
  game.RunSeconds(tapAfter);
  EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations) << "level " << level;
  if (tap) {
    const Square* middle = lm->GetSquare(lm->level.maxCols / 2, lm->level.maxRows / 2, true);
    game.Tap(middle->transform().position());
    end.framesToResult = 2;
  }
  for (; lm->gameStatus() != GameState::Win && end.framesToResult < 60 * 600; ++end.framesToResult) game.RunFrame();
  end.score = LevelManager::Score;
  end.stars = lm->goals.stars;
  end.limit = lm->level.Limit;
  end.storedStars = PlayerPrefs::GetInt(InitScript::GetLevelKey(level), 0);
  end.bestScore = PlayerPrefs::GetInt("Score" + std::to_string(level), 0);
  end.board = DescribeBoard(*lm);
  const GameObject* layer = FindObject("CanvasGlobal");
  const GameObject* window = layer ? layer->Find("MenuComplete") : nullptr;
  end.windowOpen = window && window->activeSelf();
  return end;
}

TEST(WinSkip, ATapFinishesTheBonusAtOnceWithThePlayedOutResult) {
  // Move levels (a bonus piece per move left) and timed ones (eight pieces), tapped while the
  // pieces turn, while they go off, and at the very start.
  const struct {
    int level;
    uint64_t seed;
    double tapAfter;
  } cases[] = {{1, 1, 1.6}, {1, 7, 0.2}, {3, 2, 4.0}, {5, 3, 2.5}, {9, 4, 12.0}, {12, 5, 1.6}, {18, 6, 5.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
    const WinEnd played = Win(c.level, c.seed, false, c.tapAfter);
    const WinEnd skipped = Win(c.level, c.seed, true, c.tapAfter);
    EXPECT_GT(played.score, 0);
    EXPECT_EQ(skipped.score, played.score);
    EXPECT_EQ(skipped.stars, played.stars);
    EXPECT_EQ(skipped.limit, played.limit);
    EXPECT_EQ(skipped.storedStars, played.storedStars);
    EXPECT_EQ(skipped.bestScore, played.bestScore);
    EXPECT_EQ(skipped.board, played.board);
    EXPECT_TRUE(skipped.windowOpen);
    EXPECT_LT(skipped.framesToResult, 60) << "the result came " << skipped.framesToResult << " frames after the tap";
    EXPECT_GT(played.framesToResult, 120) << "the played-out bonus was not under way";
  }
}

}  // namespace
}  // namespace bg
