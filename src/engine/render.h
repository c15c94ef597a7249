#pragma once
// World-space drawing: sprite renderers, sorting layers and the orthographic camera.
#include <string>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"

namespace bg {

class Framebuffer;
class World;

// Sorting layers in drawing order; unknown names draw with "Default".
int SortingLayerIndex(const std::string& name);

class SpriteRenderer : public Component {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool flipX = false;
  // Draw size in world units; zero keeps the sprite's own size.
  Vector2 size{};
};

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

// Draws the current frame of a world: background, world sprites by layer / order / depth, then
// the screen-space canvases.
void RenderWorld(World& world, Framebuffer& fb);

}  // namespace bg
