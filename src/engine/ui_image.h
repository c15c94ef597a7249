#pragma once
// A sprite on an interface element: stretched, nine-sliced, or filled part of the way.
#include "engine/graphic.h"
#include "engine/image.h"

namespace bg {

class UIImage : public Graphic {
 public:
  UIImage() { drawRole_ = DrawRole::Image; }
  enum class Type { Simple, Sliced, Filled };
  SpritePtr sprite;
  Type type = Type::Simple;
  float fillAmount = 1;  // Filled: the fraction shown, from the left
  bool preserveAspect = false;
};

}  // namespace bg
