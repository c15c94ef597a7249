#pragma once
// The failure popup's own part: the price and picture of its continue button and the goal marks
// of its banner. The popup itself (and its opening, countdown and buttons) is built by the scene.
#include <array>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class UIImage;

class PreFailed : public Component {
 public:
  std::array<SpritePtr, 2> buyButtons;  // [0] for a move limit, [1] for a time limit
  Ref<UIImage> buyButton;               // null: the picture of the "Buy" child
  int FailedCost = 0;

  void OnEnable() override;
  // Ticks the score mark of the banner once the one-star score has been reached.
  void SetTargets();
};

}  // namespace bg
