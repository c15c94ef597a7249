#pragma once
// The goal banner shown before a level starts: the pieces or ingredients to collect, the jelly to
// clear or the score to reach. Its goal objects are set by the scene; when they are not, they are
// found among the banner's children by the same names.
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;

class PrePlay : public Component {
 public:
  static constexpr float kIngr1X = -74.37f;
  static constexpr float kIngr2X = 50.1f;

  Ref<GameObject> ingrObject;  // holds the goal pictures "Ingr1" and "Ingr2"
  Ref<GameObject> blocksObject;
  Ref<GameObject> scoreTargetObject;

  // Shows the goal of the level in the controller on the banner's own panels, the way the level
  // screen shows it on its panels.
  void InitTargets();
  void OnEnable() override;
};

}  // namespace bg
