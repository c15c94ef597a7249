/*
 * Finds the interface element under a pointer and turns a press and release on it into a button
 * click. The hook that Install adds handles the press first, remembering the button in
 * world.uiPressedButton, and the release then clicks only if the pointer is still over that same
 * button. The queries run the same hit test without changing the press, while CancelPress and
 * disabling a canvas's input drop it.
 */
#include "engine/event_system.h"

#include <vector>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/ui_layout.h"
#include "engine/world.h"

namespace bg {
namespace {
// The topmost element under the pointer that takes input, and the button it belongs to.
const GameObject* HitTest(World& w, Vector2 screenPt, Button** button) {
  *button = nullptr;
  const CameraView view = ViewOf(w);
  static thread_local std::vector<Canvas*> overlays;
  static thread_local std::vector<UIItem> items;
  OverlayCanvases(w, overlays);
  // Walks both lists from the back, so of overlapping elements the last one collected wins.
  for (auto ci = overlays.rbegin(); ci != overlays.rend(); ++ci) {
    Canvas* c = *ci;
    if (!c->raycasterEnabled) continue;
    items.clear();
    CollectCanvas(*c, view, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->rect.Contains(screenPt) || !it->obj->activeInHierarchy()) continue;
      bool target = false;
      for (const auto& comp : it->obj->components())
        if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->isActiveAndEnabled() && gr->raycastTarget)
          target = true;
      if (!target) continue;
      // The nearest active button counts, so a press on a label inside a button reaches it; the
      // search stops short of the canvas's own object.
      for (const GameObject* p = it->obj; p && p != c->gameObject(); p = p->parent())
        if (auto* b = p->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
          *button = b;
          break;
        }
      // Returned even without a button: a plain panel that takes input still covers what lies
      // below it.
      return it->obj;
    }
  }
  return nullptr;
}

// Flips y: on a screen 600 high, pointer y 100 becomes 500.
Vector2 PointerOnScreen(World& w) { return {w.input.pointer.x, w.screenHeight - w.input.pointer.y}; }
}  // namespace

void EventSystem::Install(World& w) {
  World* wp = &w;
  w.preUpdate.push_back([wp] {
    World& world = *wp;
    if (world.input.pressedThisFrame) {
      Button* b = nullptr;
      HitTest(world, PointerOnScreen(world), &b);
      if (b && b->interactable) {
        b->pressed_ = true;
        world.uiPressedButton = b;
        if (world.buttonDown) world.buttonDown();
      }
    }
    // Comes after the press, so both in one frame still make a click.
    if (world.input.releasedThisFrame) {
      auto* b = static_cast<Button*>(world.uiPressedButton.get());
      world.uiPressedButton.reset();
      if (b) {
        b->pressed_ = false;
        Button* under = nullptr;
        HitTest(world, PointerOnScreen(world), &under);
        if (under == b && b->interactable && b->isActiveAndEnabled()) {
          world.inButtonClick = true;
          b->onClick.Invoke();
          world.inButtonClick = false;
        }
      }
    }
  });
}

bool EventSystem::IsPointerOverUI(World& w) {
  Button* b = nullptr;
  return HitTest(w, PointerOnScreen(w), &b) != nullptr;
}

bool EventSystem::UIAt(World& w, Vector2 screenPoint, Button** button) {
  Button* b = nullptr;
  const bool over = HitTest(w, screenPoint, &b) != nullptr;
  if (button) *button = b && b->interactable ? b : nullptr;
  return over;
}

void EventSystem::CancelPress(World& w) {
  if (auto* b = static_cast<Button*>(w.uiPressedButton.get())) b->pressed_ = false;
  w.uiPressedButton.reset();
}

// Kept with the event system: the press it drops is the event system's.
void Canvas::SetInputEnabled(bool on) {
  raycasterEnabled = on;
  // Drops the world's one press, whichever canvas its button is on.
  if (!on) EventSystem::CancelPress(*gameObject()->world());
}

}  // namespace bg
