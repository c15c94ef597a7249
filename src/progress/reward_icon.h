#pragma once
// The "Reward" window's picture and amount: the gems a video paid, or the heart of refilled lives.
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class Text;
class UIImage;

class RewardIcon : public Component {
 public:
  std::vector<SpritePtr> sprites;  // [0] gems, [1] heart
  Ref<UIImage> icon;               // the picture shown
  Ref<Text> GemsCount;             // the amount, shown with gems only

  void SetGemsReward(int n);
  void SetHeartReward();
};

}  // namespace bg
