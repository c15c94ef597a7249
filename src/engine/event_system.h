#pragma once
// Turns pointer presses into button clicks: a click is a press and a release over the same
// interactable button.
#include "engine/math.h"

namespace bg {

class Button;
class World;

class EventSystem {
 public:
  // Installs itself on the world's pre-update hook.
  static void Install(World& w);
  // True when the pointer is over an interface element that takes input.
  static bool IsPointerOverUI(World& w);
  // What a press at a point of the screen (pixels, y down) would land on: whether an interface
  // element takes it there, and the interactable button it would press (none when the element
  // belongs to no button, or to one that takes no presses now).
  static bool UIAt(World& w, Vector2 screenPoint, Button** button = nullptr);
  static void CancelPress(World& w);
};

}  // namespace bg
