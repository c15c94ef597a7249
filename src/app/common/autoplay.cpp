#include "app/common/autoplay.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "app/common/game_session.h"
#include "engine/log.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/level_definition.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "services/backend/backend_settings.h"
#include "services/backend/facebook_manager.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

// The piece the player's strategy moves and where, when the board takes a move now; `bot` holds
// a bot's choice, for turning it down.
const Square* PickMove(HeadlessGame& game, LevelManager& lm, const AutoplayOptions& o, HintScratch& scratch,
                       BotRandom& botRandom, const std::vector<BotMove>& turnedDown, Vector2& direction,
                       std::optional<BotMove>& bot) {
  const Square* from = nullptr;
  HintMove move;
  if (game.ReadyForMove() && o.strategy == BotStrategy::Hint) {
    if (AI::FindMove(lm.board, move, scratch) && move.moving && move.moving->square) {
      from = move.moving->square.get();
      direction = Vector2(move.direction.x, move.direction.y);
    }
  } else if (game.ReadyForMove() &&
             (bot = ChooseBotMove(o.strategy, SnapshotBoard(lm), GoalOf(lm), turnedDown, botRandom))) {
    from = lm.GetSquare(bot->col, bot->row, false);
    direction = Vector2(static_cast<float>(bot->dc), static_cast<float>(-bot->dr));
  }
  return from;
}

}  // namespace

AutoplayResult Autoplay(const AutoplayOptions& o) {
  const auto wallStart = std::chrono::steady_clock::now();
  AutoplayResult r;
  r.level = o.level;
  r.seed = o.seed;
  struct OnlineSettings {
    explicit OnlineSettings(const AutoplayOptions& o) {
      BackendSettings& b = BackendSettings::CommandLine();
      if (!o.backend.empty()) b.url = o.backend;
      if (!o.identity.empty()) b.identityFile = o.identity;
    }
    ~OnlineSettings() { BackendSettings::CommandLine() = {}; }
  } online(o);
  GameSetup setup;
  setup.seed = o.seed;
  setup.prefsPath = o.prefsPath;
  HeadlessGame game(setup);
  auto finish = [&] {
    // What the level sent to the backend arrives before the game goes.
    if (!game.SettleNetwork() && r.reason.empty()) r.reason = "the backend did not answer in time";
    r.gameSeconds = game.world().time.time;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    if (!r.reason.empty())
      Debug::LogWarning("autoplay level " + std::to_string(o.level) + " seed " + std::to_string(o.seed) + ": " +
                        r.reason);
    return r;
  };
  if (!o.login.empty()) {
    // Logged in on the map, as a player would before choosing the level; the login stays for the
    // level, as the social login's session does.
    if (!game.OpenMap(r.reason)) return finish();
    if (!FacebookManager::THIS || !FacebookManager::THIS->LogInAs(o.login)) {
      r.reason = "no account \"" + o.login + "\" to log in as";
      return finish();
    }
    game.SettleNetwork();
    if (PopupOpen("ConflictDataMessage")) {
      r.reason = "the online save asks which progress to keep (the device's and the backend's differ)";
      return finish();
    }
  }
  if (!game.StartLevel(o.level, r.reason)) return finish();
  const double start = game.world().time.time;
  const int firstMove = game.level()->resolution.moveID;
  r.limitType = game.level()->level.limitType;
  // The level's own limit, as its file gives it: a timed level's clock has already run while the
  // board slid in, and those seconds count as used.
  LevelDefinition file;
  r.limit = file.LoadDataFromLocal(o.level) ? file.Limit : game.level()->level.Limit;
  HintScratch scratch;
  BotRandom botRandom(o.seed);
  // Swaps the game turned down on the board as it stands: a look-ahead bot tries another.
  std::vector<BotMove> turnedDown;
  int refused = 0;
  bool thought = false;  // the player has looked at the board as it stands
  for (;;) {
    LevelManager* lm = game.level();
    if (!lm) {
      r.reason = "the level controller went away";
      break;
    }
    const GameState st = lm->gameStatus();
    r.score = LevelManager::Score;
    r.stars = lm->goals.stars;
    r.moves = lm->resolution.moveID - firstMove;
    r.used = r.limitType == LIMIT::TIME ? r.limit - lm->level.Limit : r.moves;
    if (st == GameState::Win) {
      r.won = r.finished = true;
      break;
    }
    // The failure offer is where a continue would be taken; this player takes none.
    if (st == GameState::PreFailed || st == GameState::GameOver) {
      r.finished = true;
      break;
    }
    if (game.world().time.time - start > o.maxGameSeconds) {
      r.reason = "the level did not end within " + std::to_string(static_cast<int>(o.maxGameSeconds)) +
                 " s of game time (state " + ToString(st) + ", " + std::to_string(r.moves) + " moves made)";
      break;
    }
    if (!thought && o.thinkSeconds > 0 && r.limitType == LIMIT::TIME && game.ReadyForMove()) {
      game.RunSeconds(o.thinkSeconds);
      thought = true;
      continue;
    }
    Vector2 direction;
    std::optional<BotMove> bot;
    const Square* from = PickMove(game, *lm, o, scratch, botRandom, turnedDown, direction, bot);
    if (from) {
      const std::string cell = std::to_string(from->col) + "," + std::to_string(from->row);
      const int before = lm->resolution.moveID;
      game.DragPiece(*from, direction);
      thought = false;
      game.Settle(60);
      lm = game.level();
      if (lm && lm->resolution.moveID == before && lm->gameStatus() == GameState::Playing) {
        if (bot) turnedDown.push_back(*bot);
        if (++refused >= o.maxRefusedMoves) {
          r.reason = "the game refused the " + std::string(ToString(o.strategy)) + " bot's move " +
                     std::to_string(refused) + " times in a row (piece at " + cell + ")";
          break;
        }
      } else {
        refused = 0;
        turnedDown.clear();
      }
      continue;
    }
    // Frames in which nothing happens pass at once; never near the time limit, which they could pass.
    const TimeState& t = game.world().time;
    const double left = o.maxGameSeconds - (t.time - start);
    game.SkipQuietFrames(static_cast<long>(left / (HeadlessBackend::kFrameTime * std::max(1.0, t.timeScale))) - 2);
    game.RunFrame();
  }
  return finish();
}

}  // namespace bg
