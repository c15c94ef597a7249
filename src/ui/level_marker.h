#pragma once
// A plain level marker, for a list of levels without the map: it shows its number once the level
// before it has a best score (the lock until then) and the stars stored for its level in its
// children "Star1".."Star3".
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;
class Text;

class Level : public Component {
 public:
  int number = 0;
  Ref<Text> label;
  Ref<GameObject> lockimage;

  void Start() override;
  // Markers only show; levels are chosen on the map.
  void StartLevel() {}
};

}  // namespace bg
