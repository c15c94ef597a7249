#pragma once
// Plays a clip every time its object is shown: a star popping in as it is lit, a tick appearing
// on a goal icon, a word bouncing.
#include "engine/animation.h"
#include "engine/component.h"

namespace bg {

class PopIn : public Component {
 public:
  AnimClipPtr clip;
  void OnEnable() override;
};

}  // namespace bg
