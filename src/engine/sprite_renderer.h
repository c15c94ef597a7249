#pragma once
// A sprite drawn in the world, placed by its object's transform.
#include <string>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"

namespace bg {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() { drawRole_ = DrawRole::Sprite; }
  SpritePtr sprite;
  Color color = Color::white();
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool flipX = false;
  // Draw size in world units; zero keeps the sprite's own size.
  Vector2 size{};
};

}  // namespace bg
