#pragma once
// The sign of one group of ten levels on the map, as the map and the friends' avatars use it: its
// group, whether it is lit, and four places beside it where the character and friends' avatars
// stand. How a sign shows and what a tap on it opens is the screens' (ui/map_level_button.h).
#include <array>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "progress/map_pointer.h"

namespace bg {

class GameObject;

class MapSign : public Component, public MapTouchable {
 public:
  int Number = 0;  // the group: levels 10 * Number + 1 to 10 * Number + 10
  bool interactable = false;
  // The four places, one unit up, right, down and left of the sign, taken in that order.
  Vector2 avatarPosiont1, avatarPosiont2, avatarPosiont3, avatarPosiont4;
  bool avatar1Placed = false, avatar2Placed = false, avatar3Placed = false, avatar4Placed = false;

  // Lit and tappable exactly when the group's first level may be played.
  virtual void RefreshButton() = 0;
  // Moves the marker to the first free place and takes it; with all four taken, the fourth is
  // shared. A marker already standing here keeps its place.
  void PlaceAwatar(GameObject* marker);
  void ResetAvatars();
  // Frees the place the marker holds here, if any.
  void RemoveAvatar(const GameObject* marker);
  // The place (1 to 4) the marker holds here; 0 when none.
  int SlotOf(const GameObject* marker) const;

 protected:
  void SetUpSlots();

 private:
  Vector2& Position(int slot);
  bool& Placed(int slot);
  std::array<Ref<GameObject>, 4> holders_;
  bool slotsSetUp_ = false;
};

}  // namespace bg
