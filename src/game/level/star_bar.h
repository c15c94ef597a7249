#pragma once
// The level screen's star bar as the level fills it with the score; the HUD draws it
// (ui/progress_bar.h).
#include "engine/component.h"

namespace bg {

class StarBar : public Component {
 public:
  // The bar on screen; null when the scene has none.
  static inline StarBar* Instance = nullptr;
  // Fills the bar to `x` of its length (1 is the three-star score).
  virtual void UpdateDisplay(float x) = 0;
};

}  // namespace bg
