#pragma once
// A boost button: its kind, count label and check mark. The one armed during a level is the
// level controller's ActivatedBoost.
#include "engine/component.h"
#include "game/types.h"

namespace bg {

class BoostIcon : public Component {
 public:
  BoostType type = BoostType::None;
  bool locked = false;
  void LockBoost() { locked = true; }
  void UnLockBoost() { locked = false; }
};

}  // namespace bg
