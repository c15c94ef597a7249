#pragma once
// Where an interface element lands on the screen this frame.
#include "engine/math.h"

namespace bg {

class GameObject;
class World;

// Screen rectangle of an element (pixels, y down) as laid out for this frame.
struct UIRect {
  float x0, y0, x1, y1;
  bool Contains(Vector2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

// Layout of a UI element on screen (used by drawing and by the event system).
bool ComputeUIRect(World& world, const GameObject* g, UIRect& out, Color* tint = nullptr);

}  // namespace bg
