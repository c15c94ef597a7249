#pragma once
// A text label on an interface element.
#include <memory>
#include <string>

#include "engine/font.h"
#include "engine/graphic.h"

namespace bg {

class Text : public Graphic {
 public:
  std::string text;
  TextStyle style;
  std::shared_ptr<Font> font;  // null: the game font
  Text() {
    raycastTarget = false;
    drawRole_ = DrawRole::Label;
  }
};

}  // namespace bg
