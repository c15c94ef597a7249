#pragma once
// The life shop ("LiveShop" under "CanvasGlobal"): a full set of lives for gems, and a video for
// them. When it opens its buy button "Image/BuyLife" shows the price ("Price"), or is hidden when
// gems are not sold.
#include "engine/component.h"

namespace bg {

class LifeShop : public Component {
 public:
  int CostIfRefill = 12;  // gems for a full refill (the catalogue's)

  void OnEnable() override;
};

}  // namespace bg
