#pragma once
// An object's placement as it is drawn: its world transform with the animation overlays applied,
// flattened onto the view plane.
#include "engine/math.h"

namespace bg {

class GameObject;

struct DrawnTransform {
  Vector2 pos{};
  float z = 0;
  float rot = 0;  // degrees, counter-clockwise
  Vector2 scale{1, 1};
  Color tint{1, 1, 1, 1};
};

// Composed from the root down to `g`, leaving out `stop` and everything above it (a screen canvas
// places its elements relative to its own object).
DrawnTransform DrawnTransformOf(const GameObject* g, const GameObject* stop = nullptr);
// One step of that: `g` placed within its parent's drawn transform. Walks of a whole tree compose
// as they go down, with the very same arithmetic.
DrawnTransform ComposeDrawn(const DrawnTransform& parent, const GameObject* g);

}  // namespace bg
