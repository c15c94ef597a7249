// What the browser test asks of the running page: the game's state in a few values, and the next
// move the hint search would show, as a finger's drag in the frame's pixels. Nothing here changes
// the game; a player's page never calls it.
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"

namespace bg {
namespace {

// A key of the browser test's own, beside the game's.
constexpr const char* kProbeSavesKey = "WebProbeSaves";

bool BoardStill(const LevelManager& lm) { return !lm.DragBlocked() && !lm.resolving() && lm.IsAllItemsFallDown(); }

// A world point in the frame's pixels, x right and y down from the top-left corner.
nlohmann::json Pixel(Vector3 p) {
  Camera* cam = Camera::main();
  World* w = World::Current();
  if (!cam || !w) return nullptr;
  const Vector3 s = cam->WorldToScreenPoint(p);
  return {{"x", s.x}, {"y", w->screenHeight - s.y}};
}

}  // namespace
}  // namespace bg

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bg_web_probe_state() {
  using namespace bg;
  static std::string out;
  nlohmann::json j;
  World* w = World::Current();
  j["scene"] = w ? w->activeSceneName() : "";
  LevelManager* lm = LevelManager::THIS;
  j["state"] = lm ? static_cast<int>(lm->gameStatus()) : -1;
  j["level"] = lm ? lm->flow.currentLevel : 0;
  j["ready"] = lm && lm->gameStatus() == GameState::Playing && BoardStill(*lm) && !lm->goals.ingredientFly();
  j["storedStars1"] = PlayerPrefs::GetInt(PrefKeys::LevelStars(1), 0);
  j["stored"] = PlayerPrefs::Store()->Stored();
  j["probeSaves"] = PlayerPrefs::GetInt(kProbeSavesKey, 0);
  out = j.dump();
  return out.c_str();
}

// Counts one more save of the test's own key and saves it, as the game saves its progress; whether
// the store already calls it stored, at once.
EMSCRIPTEN_KEEPALIVE int bg_web_probe_save() {
  using namespace bg;
  PlayerPrefs::SetInt(kProbeSavesKey, PlayerPrefs::GetInt(kProbeSavesKey, 0) + 1);
  PlayerPrefs::Save();
  return PlayerPrefs::Store()->Stored() ? 1 : 0;
}

// The hint's move as {"from": {x, y}, "to": {x, y}}, or null while no move can be made.
EMSCRIPTEN_KEEPALIVE const char* bg_web_probe_move() {
  using namespace bg;
  static std::string out;
  static HintScratch scratch;
  nlohmann::json j = nullptr;
  LevelManager* lm = LevelManager::THIS;
  HintMove move;
  if (lm && lm->gameStatus() == GameState::Playing && BoardStill(*lm) && AI::FindMove(lm->board, move, scratch) &&
      move.moving && move.moving->square) {
    const Square& from = *move.moving->square;
    const Vector3 local = from.transform().localPosition + Vector3(move.direction.x * lm->board.squareWidth,
                                                                   move.direction.y * lm->board.squareHeight, 0);
    const Transform* board = from.transform().parent();
    j = {{"from", Pixel(from.transform().position())}, {"to", Pixel(board ? board->TransformPoint(local) : local)}};
  }
  out = j.dump();
  return out.c_str();
}
}

extern "C" {
// Where a scene object (not an interface element) stands in the frame's pixels, or null when there
// is none by that path.
EMSCRIPTEN_KEEPALIVE const char* bg_web_probe_point(const char* path) {
  using namespace bg;
  static std::string out;
  World* w = World::Current();
  GameObject* o = w ? w->Find(path ? path : "") : nullptr;
  out = (o ? Pixel(o->transform().position()) : nlohmann::json(nullptr)).dump();
  return out.c_str();
}
}
