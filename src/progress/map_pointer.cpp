#include "progress/map_pointer.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/map_camera.h"
#include "progress/popup_window.h"

namespace bg {

namespace {

MapTouchable* TouchableOf(const Ref<Component>& c) { return dynamic_cast<MapTouchable*>(c.get()); }

}  // namespace

// An open popup or UI under the pointer hides the map's objects, which also makes Update send the
// hovered one its exit.
MapTouchable* MapPointer::Under() const {
  World& w = *gameObject()->world();
  if (!camera || AnyPopupOpen() || EventSystem::IsPointerOverUI(w)) return nullptr;
  const Vector3 at = camera->ScreenToWorldPoint(Input::mousePosition());
  Collider2D* hit = Physics2D::OverlapPoint(at.xy());
  if (!hit) return nullptr;
  for (const auto& c : hit->gameObject()->components())
    if (auto* t = dynamic_cast<MapTouchable*>(c.get()); t && c->isActiveAndEnabled()) return t;
  return nullptr;
}

void MapPointer::Update() {
  MapTouchable* under = Under();
  auto* underComponent = dynamic_cast<Component*>(under);

  // The pointer arrives over an object before it presses it.
  if (!cancelled_ && hover_.get() != underComponent) {
    if (MapTouchable* h = TouchableOf(hover_)) h->OnMouseExit();
    hover_ = underComponent;
    if (under) under->OnMouseEnter();
  }
  if (Input::GetMouseButtonDown(0)) {
    pressed_ = underComponent;
    cancelled_ = false;
    if (under) under->OnMouseDown();
  }
  if (pressed_ && !cancelled_ && mapCamera && mapCamera->dragging()) {
    // The press became a drag of the map: the object it started on lets go.
    cancelled_ = true;
    if (MapTouchable* p = TouchableOf(pressed_)) p->OnMouseExit();
    // With hover_ empty and cancelled_ set, no object is entered again while the drag lasts.
    hover_.reset();
  }
  if (Input::GetMouseButtonUp(0)) {
    MapTouchable* p = TouchableOf(pressed_);
    const bool tap = p && !cancelled_ && pressed_.get() == underComponent;
    // The press is cleared before the tap is sent, so the handler starts with no press pending.
    pressed_.reset();
    cancelled_ = false;
    if (tap) p->OnMouseUpAsButton();
  }
}

long MapPointer::QuietFrames(const QuietSpan& span) {
  // With no press or release, only the pointer coming over another object or a press turning
  // into a drag is work.
  if (!cancelled_ && hover_.get() != dynamic_cast<Component*>(Under())) return 0;
  if (pressed_ && !cancelled_ && mapCamera && mapCamera->dragging()) return 0;
  return span.frames;
}

void MapPointer::OnDisable() {
  if (MapTouchable* h = TouchableOf(hover_)) h->OnMouseExit();
  hover_.reset();
  pressed_.reset();
  cancelled_ = false;
}

}  // namespace bg
