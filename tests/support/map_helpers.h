#pragma once
// The level map as a player works it: scrolling to a group's sign, tapping it for the group's
// mini-map, and tapping a level there.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/map_camera.h"
#include "progress/waypoints_mover.h"
#include "support/board_fixture.h"
#include "support/hud_helpers.h"
#include "support/temp_dir.h"
#include "ui/map_level_button.h"
#include "ui/mini_map.h"

namespace bg::testing {

// The game scene on its map, with level files 1 to `files` of our own (nothing shipped) and the
// stars stored before it starts.
class MapGame {
 public:
  explicit MapGame(const std::map<int, int>& stars = {}, int files = 40) {
    dir_.UseAsResourceRoot("res");
    dir_.UseAsDataPath("data");
    for (int n = 1; n <= files; ++n) WriteLevel(n, PlainLevel());
    game_ = std::make_unique<HeadlessGame>(GameSetup{});
    for (const auto& [level, count] : stars) PlayerPrefs::SetInt(InitScript::GetLevelKey(level), count);
    game_->session().StartGameScene();
    game_->RunFrame();
  }
  void WriteLevel(int n, const std::string& text) const { dir_.File("res/Levels/" + std::to_string(n) + ".txt", text); }
  HeadlessGame& game() { return *game_; }
  World& world() { return game_->world(); }
  LevelsMap& map() { return *LevelsMap::_instance; }

 private:
  TempDir dir_{"berrygrove-map"};
  std::unique_ptr<HeadlessGame> game_;
};

inline MapLevelButton* GroupSign(int group) {
  if (!LevelsMap::_instance) return nullptr;
  for (const Ref<MapSign>& b : LevelsMap::_instance->mapButtons)
    if (b && b->Number == group) return dynamic_cast<MapLevelButton*>(b.get());
  return nullptr;
}

// Where a finger touches the sign: the middle of what it shows.
inline Vector3 SignTouchPoint(const MapLevelButton& sign) {
  const auto* hit = sign.GetComponent<Collider2D>();
  return sign.transform().position() + Vector3(hit ? hit->offset : Vector2{});
}

// Scrolls the map so that `at` is in view, as a finger would before tapping there.
inline void ScrollTo(Vector3 at) {
  if (LevelsMap::_instance && LevelsMap::_instance->MapCamera) LevelsMap::_instance->MapCamera->SetPosition(at.xy());
}

// Taps the group's sign on the map; true when the group's mini-map opened.
inline bool OpenGroup(HeadlessGame& game, int group) {
  MapLevelButton* sign = GroupSign(group);
  if (!sign) return false;
  ScrollTo(SignTouchPoint(*sign));
  game.Tap(SignTouchPoint(*sign));
  game.RunSeconds(0.5);  // the window pops in
  return MiniMap::Instance && MiniMap::Instance->shown() && MiniMap::LaspOpenNumber == group;
}

// The mini-map's button of level n (shown for n's group).
inline GameObject* MiniMapButton(World& w, int n) {
  return FindUI(w, "CanvasGlobal", "Level" + std::to_string((n - 1) % 10 + 1));
}

// Chooses level n the way a player does: its group's sign, then its button in the mini-map.
inline bool ChooseLevel(HeadlessGame& game, int n) {
  return OpenGroup(game, (n - 1) / 10) && game.TapElement(MiniMapButton(game.world(), n));
}

}  // namespace bg::testing
