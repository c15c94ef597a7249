#pragma once
// Turns pointer presses into button clicks: a click is a press and a release over the same
// interactable button.
namespace bg {

class World;

class EventSystem {
 public:
  // Installs itself on the world's pre-update hook.
  static void Install(World& w);
  // True when the pointer is over an interface element that takes input.
  static bool IsPointerOverUI(World& w);
  static void CancelPress(World& w);
};

}  // namespace bg
