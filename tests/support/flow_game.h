#pragma once
// The game scene on its own, standing on the map, for tests of the game flow and its windows; and
// the helpers that find, wait for and press its windows as a player would.
#include <functional>
#include <memory>
#include <string>

#include "app/common/game_session.h"
#include "game/level/level_manager.h"
#include "support/board_fixture.h"
#include "support/hud_helpers.h"
#include "support/temp_dir.h"
#include "ui/animation_manager.h"

namespace bg::testing {

// Two plain levels of our own stand in front of the shipped ones.
class FlowGame {
 public:
  explicit FlowGame(const std::function<void()>& storedBefore = {}, const GameSetup& setup = {}) {
    data_.UseAsDataPath();
    WriteLevel(data_, 1, PlainLevel());
    WriteLevel(data_, 2, PlainLevel());
    game_ = std::make_unique<HeadlessGame>(setup);
    if (storedBefore) storedBefore();
    game_->session().StartGameScene();
    game_->RunFrame();
  }
  HeadlessGame& game() { return *game_; }
  LevelManager* lm() const { return game_->level(); }
  World& world() { return game_->world(); }

 private:
  TempDir data_{"bg_flow"};
  std::unique_ptr<HeadlessGame> game_;
};

inline GameObject* Window(World& w, const std::string& name) { return FindUI(w, "CanvasGlobal", name); }
inline GameObject* Banner(World& w, const std::string& name) { return FindUI(w, "Canvas", name); }
inline bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
// The failure offer waits for the player's choice.
inline bool Held(GameObject* offer) { return offer->GetComponent<AnimationManager>()->held(); }

// Runs frames until `done` holds; false when `seconds` of frames went by first.
inline bool RunUntil(HeadlessGame& game, const std::function<bool()>& done, double seconds = 30) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    game.RunFrame();
  }
  return done();
}

// Taps a button of a window once the window has finished opening.
inline void Press(HeadlessGame& game, GameObject* window, const std::string& button) {
  ASSERT_TRUE(Shown(window));
  game.RunSeconds(0.5);
  ASSERT_TRUE(game.TapElement(FindDescendant(window, button))) << button;
}

}  // namespace bg::testing
