#pragma once
// What images and text labels share: a colour, and whether a press on it counts as a press on
// the interface.
#include "engine/component.h"
#include "engine/math.h"

namespace bg {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

}  // namespace bg
