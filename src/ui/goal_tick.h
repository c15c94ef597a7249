#pragma once
// A tick on a goal icon of the level screen once its part of the goal is done: its slot's pieces
// all brought in, the jelly cleared or the one-star score reached.
#include "engine/component.h"
#include "engine/object.h"
#include "game/core/goals.h"

namespace bg {

class GameObject;

class GoalTick : public Component {
 public:
  using Goal = GoalPart;
  Goal goal = Goal::Slot1;
  Ref<GameObject> tick;

  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
};

}  // namespace bg
