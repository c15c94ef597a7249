#pragma once
// Small helpers the screens' objects use: a spinner that turns by a fixed step every frame, and
// emptying an object of its children.
#include "engine/component.h"

namespace bg {

class Transform;

// Turns its object by `speed` degrees every frame about the view axis (counter-clockwise for a
// positive speed), the same step whatever the frame's length: a loading spinner keeps turning
// while the game's clock is stopped.
class Rotator : public Component {
 public:
  float speed = 1;
  void Update() override;
};

namespace TransformEx {
// Destroys every child of `transform` (at the end of the frame, as any destruction) and returns it.
Transform& Clear(Transform& transform);
}  // namespace TransformEx

}  // namespace bg
