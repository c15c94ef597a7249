#pragma once
// Size of an interface element; the transform gives its centre (pivot) position.
#include "engine/component.h"
#include "engine/math.h"

namespace bg {

class RectTransform : public Component {
 public:
  Vector2 size{100, 100};
  Vector2 pivot{0.5f, 0.5f};
};

}  // namespace bg
