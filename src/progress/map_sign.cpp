#include "progress/map_sign.h"

#include "engine/game_object.h"

namespace bg {

void MapSign::SetUpSlots() {
  // The map places its character when it is shown, which may come before its signs have woken.
  if (slotsSetUp_) return;
  slotsSetUp_ = true;
  const Vector2 at = transform().position().xy();
  avatarPosiont1 = at + Vector2(0, 1);
  avatarPosiont2 = at + Vector2(1, 0);
  avatarPosiont3 = at + Vector2(0, -1);
  avatarPosiont4 = at + Vector2(-1, 0);
}

Vector2& MapSign::Position(int slot) {
  switch (slot) {
    case 1: return avatarPosiont1;
    case 2: return avatarPosiont2;
    case 3: return avatarPosiont3;
    default: return avatarPosiont4;
  }
}

bool& MapSign::Placed(int slot) {
  switch (slot) {
    case 1: return avatar1Placed;
    case 2: return avatar2Placed;
    case 3: return avatar3Placed;
    default: return avatar4Placed;
  }
}

int MapSign::SlotOf(const GameObject* marker) const {
  if (!marker) return 0;
  for (int s = 1; s <= 4; ++s)
    if (holders_[static_cast<size_t>(s - 1)].get() == marker) return s;
  return 0;
}

void MapSign::PlaceAwatar(GameObject* marker) {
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

void MapSign::ResetAvatars() {
  for (int s = 1; s <= 4; ++s) {
    Placed(s) = false;
    holders_[static_cast<size_t>(s - 1)].reset();
  }
}

void MapSign::RemoveAvatar(const GameObject* marker) {
  if (const int s = SlotOf(marker)) {
    holders_[static_cast<size_t>(s - 1)].reset();
    Placed(s) = false;
  }
}

}  // namespace bg
