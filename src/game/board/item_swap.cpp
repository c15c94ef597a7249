// PROVISIONAL: replaced by the swap implementation.
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"

namespace bg {
void Item::Update() {}
Vector3 Item::GetMousePosition() const {
  Camera* cam = Camera::main();
  return cam ? cam->ScreenToWorldPoint(Input::mousePosition()) : Vector3{};
}
void Item::SwitchDirection(Vector3) {}
Routine Item::Switching() { co_return; }
}  // namespace bg
