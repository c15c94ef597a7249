/*
 * Runs the mini-map window: one registered instance fills the level buttons from the stored stars
 * each time a group is shown. Awake must have run before ShowMiniMap, because it creates the
 * progress reader.
 */
#include "ui/mini_map.h"

#include <climits>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/levels_map.h"
#include "progress/map_progress_manager.h"
#include "ui/level_button.h"

namespace bg {

MiniMap* MiniMap::Instance = nullptr;
int MiniMap::LaspOpenNumber = 0;

void MiniMap::Awake() {
  // A second mini-map removes its own object and leaves the first registered.
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  progress_ = std::make_shared<PreferencesMapProgressManager>();
}

void MiniMap::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the registered one.
  if (Instance == this) Instance = nullptr;
}

bool MiniMap::shown() const { return popup && popup->activeSelf(); }

void MiniMap::ShowMiniMap(int group) {
  const LevelsMap* map = LevelsMap::_instance;
  const int last = map ? map->LastLevel() : INT_MAX;
  // Group 2 starts at level 21, so with 20 as the last level the window stays as it was.
  if (group * 10 + 1 > last) {
    Debug::LogError("no mini-map for group " + std::to_string(group + 1) + ": its levels have no level file");
    return;
  }
  if (popup) popup->SetActive(true);
  if (Number) Number->text = std::to_string(group + 1);
  // A level the map opened over a gap in the stars (progress from the online save) is open here
  // too, as on the map.
  const int reached = map ? map->GetLastestReachedLevel() : 1;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    LevelButton* b = LevelButtons[i].get();
    if (!b) continue;
    // The slot's index fixes its level, so an empty slot shifts nothing: in group 1, index 3 is
    // level 14.
    const int level = group * 10 + static_cast<int>(i) + 1;
    const int stars = progress_->LoadLevelStarsCount(level);
    // Level 1 is never locked, and a level past the last one is locked even when the level before
    // it has stars.
    const bool locked = level >= 2 &&
                        ((progress_->LoadLevelStarsCount(level - 1) == 0 && level >= reached) || level > last);
    b->UpdateLevelState(stars, locked, level);
  }
  LaspOpenNumber = group;
}

void MiniMap::CloseMiniMap() {
  if (popup) popup->SetActive(false);
}

}  // namespace bg
