#pragma once
// A layer of interface. Overlay canvases use screen pixels of the logical frame with the origin at
// the screen centre and y up; a world canvas uses world units and draws among the sprites.
#include <string>

#include "engine/component.h"

namespace bg {

class Canvas : public Component {
 public:
  Canvas() { drawRole_ = DrawRole::Canvas; }
  bool worldSpace = false;
  int sortingOrder = 0;                 // overlay canvases draw in this order
  std::string sortingLayerName = "UI";  // world canvases
  bool raycasterEnabled = true;         // false: its buttons take no input
  void SetInputEnabled(bool on);        // switching off drops a press in progress
};

}  // namespace bg
