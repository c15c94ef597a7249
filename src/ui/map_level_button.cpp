/*
 * Decides whether a group's sign is lit and answers its tap. A lit sign opens the mini-map on its
 * group, a dark one only shakes its lock, and neither reacts under an open popup.
 */
#include "ui/map_level_button.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "progress/levels_map.h"
#include "progress/map_level.h"
#include "progress/map_progress_manager.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"
#include "ui/mini_map.h"

namespace bg {

// One reader of the stored stars shared by all signs, created on first use.
std::shared_ptr<IMapProgressManager> MapLevelButton::progress_;

// Stars beyond a gap do not count: with levels 1 to 4 and 6 won, the result is 5.
int MapLevelButton::FirstOpenLevel() {
  if (!progress_) progress_ = std::make_shared<PreferencesMapProgressManager>();
  int level = 1;
  while (progress_->LoadLevelStarsCount(level) > 0) ++level;
  return level;
}

void MapLevelButton::Awake() { SetUpSlots(); }

void MapLevelButton::RefreshButton() {
  // A group lights up with its first level, and only for levels there are files of.
  const LevelsMap* map = LevelsMap::_instance;
  // Sign 1 needs levels 1 to 10 all starred, so that the first open level is at least 11, and a
  // map reaching level 11.
  interactable = Number * 10 < FirstOpenLevel() && (!map || Number * 10 + 1 <= map->LastLevel());
  if (Active) Active->SetActive(interactable);
  if (Inactive) Inactive->SetActive(!interactable);
}

void MapLevelButton::OpenMiniMap() {
  if (AnyPopupOpen()) return;
  if (!interactable) {
    if (Inactive) StartCoroutine(ShakeLocked(Inactive));
    return;
  }
  bg::MiniMap* popup = MiniMap ? MiniMap.get() : bg::MiniMap::Instance;
  if (!popup) return;
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  popup->ShowMiniMap(Number);
}

void MapLevelButton::OnMouseUpAsButton() { OpenMiniMap(); }

}  // namespace bg
