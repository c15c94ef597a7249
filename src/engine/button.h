#pragma once
// A pressable interface element; the event system presses it and raises onClick.
#include "engine/component.h"
#include "engine/event.h"

namespace bg {

class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;
  bool pressed() const { return pressed_; }

 private:
  friend class EventSystem;
  bool pressed_ = false;
};

}  // namespace bg
