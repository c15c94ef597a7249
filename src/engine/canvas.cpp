/*
 * Turns a canvas's input on or off; off cancels the world's held press, whichever canvas its
 * button is on.
 */
#include "engine/canvas.h"

#include "engine/event_system.h"
#include "engine/game_object.h"

namespace bg {

void Canvas::SetInputEnabled(bool on) {
  raycasterEnabled = on;
  if (!on) EventSystem::CancelPress(*gameObject()->world());
}

}  // namespace bg
