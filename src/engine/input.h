#pragma once
// One pointer (mouse or touch) and the keys the game uses. Positions are in screen pixels of the
// logical frame, origin at the bottom-left, y up.
#include <array>
#include <cstdint>

#include "engine/math.h"

namespace bg {

enum class KeyCode : int { Escape = 0, Space, W, L, F2, F3, Count };

struct InputState {
  Vector2 pointer{};
  bool held = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown{};

  // Backends feed these before a frame; the world clears the one-frame flags after it.
  void SetPointer(Vector2 p) { pointer = p; }
  void Press(Vector2 p) {
    pointer = p;
    if (!held) pressedThisFrame = true;
    held = true;
  }
  void Release(Vector2 p) {
    pointer = p;
    if (held) releasedThisFrame = true;
    held = false;
  }
  void KeyPress(KeyCode k) { keyDown[static_cast<size_t>(k)] = true; }
  void EndFrame() {
    pressedThisFrame = releasedThisFrame = false;
    keyDown.fill(false);
  }
};

namespace Input {
Vector3 mousePosition();
bool GetMouseButtonDown(int button = 0);
bool GetMouseButton(int button = 0);
bool GetMouseButtonUp(int button = 0);
bool GetKeyDown(KeyCode key);
}  // namespace Input

}  // namespace bg
