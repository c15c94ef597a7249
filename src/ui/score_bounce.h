#pragma once
// Bounces the score label (through its animator) each time the level's score goes up.
#include "engine/animation.h"
#include "engine/component.h"

namespace bg {

class ScoreBounce : public Component {
 public:
  AnimClipPtr clip;

  void OnEnable() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

 private:
  int shown_ = 0;
};

}  // namespace bg
