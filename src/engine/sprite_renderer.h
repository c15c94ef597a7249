#pragma once
// A sprite drawn in the world, placed by its object's transform.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"

namespace bg {

class GameObject;

// Where a sprite may draw: side-by-side columns laid out in the local space of `frame` (moved and
// scaled with it, never turned), each open from the bottom edge up to its own top. A sprite is
// cut to the columns it stands over, up to the higher of their tops, so a piece above a column
// shows only once it enters the column's first cell, and one sliding between two columns is not
// cut by the lower of them.
struct SpriteClip {
  Ref<GameObject> frame;
  float left = 0;           // local x of the first column's left edge
  float columnWidth = 1;    // local width of each column
  float bottom = 0;         // local y of the columns' bottom edge
  std::vector<float> tops;  // local y of each column's top edge; a column no lower than `bottom` is closed
};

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
  // Shared by the sprites cut to the same region; without one the sprite is drawn whole.
  std::shared_ptr<const SpriteClip> clip;
};

}  // namespace bg
