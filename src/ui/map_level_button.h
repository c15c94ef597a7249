#pragma once
// The sign of one group of ten levels on the map. It lights up once the group's first level may
// be played, opens the group's mini-map when tapped, and has four places beside it where the
// character and friends' avatars stand.
#include <array>
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "progress/map_pointer.h"

namespace bg {

class GameObject;
class IMapProgressManager;
class MiniMap;

class MapLevelButton : public Component, public MapTouchable {
 public:
  int Number = 0;  // the group: levels 10 * Number + 1 to 10 * Number + 10
  Ref<GameObject> Active, Inactive;
  Ref<bg::MiniMap> MiniMap;  // null: the scene's one
  bool interactable = false;
  // The four places, one unit up, right, down and left of the sign, taken in that order.
  Vector2 avatarPosiont1, avatarPosiont2, avatarPosiont3, avatarPosiont4;
  bool avatar1Placed = false, avatar2Placed = false, avatar3Placed = false, avatar4Placed = false;

  // Counting up from level 1, the first level without stars.
  static int FirstOpenLevel();

  void Awake() override;
  // Lit and tappable exactly when the group's first level may be played.
  void RefreshButton();
  // Moves the marker to the first free place and takes it; with all four taken, the fourth is
  // shared. A marker already standing here keeps its place.
  void PlaceAwatar(GameObject* marker);
  void ResetAvatars();
  // Frees the place the marker holds here, if any.
  void RemoveAvatar(const GameObject* marker);
  // The place (1 to 4) the marker holds here; 0 when none.
  int SlotOf(const GameObject* marker) const;

  // Opens the group's mini-map, when the sign is lit and no window is open over the map.
  void OpenMiniMap();
  void OnMouseUpAsButton() override;

 private:
  void SetUpSlots();
  Vector2& Position(int slot);
  bool& Placed(int slot);
  std::array<Ref<GameObject>, 4> holders_;
  bool slotsSetUp_ = false;
  static std::shared_ptr<IMapProgressManager> progress_;
};

}  // namespace bg
