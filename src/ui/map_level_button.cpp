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

std::shared_ptr<IMapProgressManager> MapLevelButton::progress_;

int MapLevelButton::FirstOpenLevel() {
  if (!progress_) progress_ = std::make_shared<PreferencesMapProgressManager>();
  int level = 1;
  while (progress_->LoadLevelStarsCount(level) > 0) ++level;
  return level;
}

void MapLevelButton::Awake() { SetUpSlots(); }

void MapLevelButton::SetUpSlots() {
  // The map places its character when it is shown, which may come before its signs have woken.
  if (slotsSetUp_) return;
  slotsSetUp_ = true;
  const Vector2 at = transform().position().xy();
  avatarPosiont1 = at + Vector2(0, 1);
  avatarPosiont2 = at + Vector2(1, 0);
  avatarPosiont3 = at + Vector2(0, -1);
  avatarPosiont4 = at + Vector2(-1, 0);
}

void MapLevelButton::RefreshButton() {
  // A group lights up with its first level, and only for levels there are files of.
  const LevelsMap* map = LevelsMap::_instance;
  interactable = Number * 10 < FirstOpenLevel() && (!map || Number * 10 + 1 <= map->LastLevel());
  if (Active) Active->SetActive(interactable);
  if (Inactive) Inactive->SetActive(!interactable);
}

Vector2& MapLevelButton::Position(int slot) {
  switch (slot) {
    case 1: return avatarPosiont1;
    case 2: return avatarPosiont2;
    case 3: return avatarPosiont3;
    default: return avatarPosiont4;
  }
}

bool& MapLevelButton::Placed(int slot) {
  switch (slot) {
    case 1: return avatar1Placed;
    case 2: return avatar2Placed;
    case 3: return avatar3Placed;
    default: return avatar4Placed;
  }
}

int MapLevelButton::SlotOf(const GameObject* marker) const {
  if (!marker) return 0;
  for (int s = 1; s <= 4; ++s)
    if (holders_[static_cast<size_t>(s - 1)].get() == marker) return s;
  return 0;
}

void MapLevelButton::PlaceAwatar(GameObject* marker) {
  if (!marker) return;
  SetUpSlots();
  int slot = SlotOf(marker);
  if (slot == 0) {
    slot = 4;
    for (int s = 1; s <= 4; ++s)
      if (!Placed(s)) {
        slot = s;
        break;
      }
    // A marker sharing the full fourth place is not its holder: the first one there keeps it.
    if (!Placed(slot)) holders_[static_cast<size_t>(slot - 1)] = marker;
    Placed(slot) = true;
  }
  const Vector2 p = Position(slot);
  marker->transform().SetPosition({p.x, p.y, marker->transform().position().z});
}

void MapLevelButton::ResetAvatars() {
  for (int s = 1; s <= 4; ++s) {
    Placed(s) = false;
    holders_[static_cast<size_t>(s - 1)].reset();
  }
}

void MapLevelButton::RemoveAvatar(const GameObject* marker) {
  if (const int s = SlotOf(marker)) {
    holders_[static_cast<size_t>(s - 1)].reset();
    Placed(s) = false;
  }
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
