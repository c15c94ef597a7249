#include "app/common/autoplay.h"

#include <chrono>

#include "app/common/game_session.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {

AutoplayResult Autoplay(const AutoplayOptions& o) {
  const auto wallStart = std::chrono::steady_clock::now();
  AutoplayResult r;
  r.level = o.level;
  r.seed = o.seed;
  GameSetup setup;
  setup.seed = o.seed;
  setup.prefsPath = o.prefsPath;
  HeadlessGame game(setup);
  game.session().StartGameScene();
  game.RunFrame();
  game.session().OpenLevelDirect(o.level);
  const double start = game.world().time.time;
  int firstMove = -1;
  HintScratch scratch;
  for (;;) {
    LevelManager* lm = game.level();
    if (!lm) {
      r.error = "no level controller";
      break;
    }
    const GameState st = lm->gameStatus();
    if (firstMove < 0 && st == GameState::Playing) firstMove = lm->moveID;
    if (st == GameState::Win) {
      r.won = r.finished = true;
      break;
    }
    if (st == GameState::PreFailed || st == GameState::GameOver) {
      r.finished = true;
      break;
    }
    if (game.world().time.time - start > o.maxGameSeconds) {
      r.error = "the level did not end within " + std::to_string(static_cast<int>(o.maxGameSeconds)) + " s of game time";
      break;
    }
    const bool ready = st == GameState::Playing && !lm->DragBlocked() && !lm->resolving() && lm->IsAllItemsFallDown() &&
                       !lm->ingredientFly;
    HintMove move;
    if (ready && AI::FindMove(*lm, move, scratch) && move.moving && move.moving->square) {
      Square* from = move.moving->square.get();
      Square* right = lm->GetSquare(1, 0, true);
      Square* left = lm->GetSquare(0, 0, true);
      const float cell = right && left && right != left ? right->transform().position().x - left->transform().position().x
                                                        : lm->squareWidth * 0.68f;
      const Vector3 p = from->transform().position();
      game.Drag(p, p + move.direction * cell, 4);
      continue;
    }
    game.RunFrame();
  }
  if (LevelManager* lm = game.level()) {
    r.score = LevelManager::Score;
    r.stars = lm->stars;
    r.moves = firstMove < 0 ? 0 : lm->moveID - firstMove;
  }
  r.gameSeconds = game.world().time.time - start;
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  return r;
}

}  // namespace bg
