#pragma once
// The sign of one group of ten levels on the map. It lights up once the group's first level may
// be played and opens the group's mini-map when tapped; the places beside it for the character and
// friends' avatars are the map's own (progress/map_sign.h).
#include <memory>

#include "engine/object.h"
#include "progress/map_sign.h"

namespace bg {

class GameObject;
class IMapProgressManager;
class MiniMap;

class MapLevelButton : public MapSign {
 public:
  Ref<GameObject> Active, Inactive;
  Ref<bg::MiniMap> MiniMap;  // null: the scene's one

  // Counting up from level 1, the first level without stars.
  static int FirstOpenLevel();

  void Awake() override;
  void RefreshButton() override;

  // Opens the group's mini-map, when the sign is lit and no window is open over the map.
  void OpenMiniMap();
  void OnMouseUpAsButton() override;

 private:
  static std::shared_ptr<IMapProgressManager> progress_;
};

}  // namespace bg
