#pragma once
// The orthographic camera, and the view of the world it gives the drawing and the interface.
#include "engine/component.h"
#include "engine/math.h"

namespace bg {

class World;

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half of the visible height, in world units
  Color backgroundColor = Color::FromRGB(0x2a0f2e);
  float depth = 0;

  static Camera* main();  // the first active camera tagged "MainCamera"

  // Screen points are in pixels from the bottom-left of the frame.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  float pixelsPerUnit() const;
};

// Where the world lands on the frame: drawing works in pixels from the top-left, y down.
struct CameraView {
  Vector2 center{};
  float ppu = 1;  // screen pixels per world unit
  int w = 540, h = 960;
  Vector2 ToScreen(Vector2 wp) const {
    return {w * 0.5f + (wp.x - center.x) * ppu, h * 0.5f - (wp.y - center.y) * ppu};
  }
};

// The main camera's view of the world's frame; without a camera the frame shows ten world units.
CameraView ViewOf(const World& world);

}  // namespace bg
