#pragma once
// Screen interface: canvases, rectangles, images, text labels and buttons, and the event system
// that turns pointer presses into clicks.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/math.h"

namespace bg {

class World;

// A layer of interface. Overlay canvases use screen pixels of the logical frame with the origin at
// the screen centre and y up; a world canvas uses world units and draws among the sprites.
class Canvas : public Component {
 public:
  bool worldSpace = false;
  int sortingOrder = 0;                  // overlay canvases draw in this order
  std::string sortingLayerName = "UI";   // world canvases
  bool raycasterEnabled = true;          // false: its buttons take no input
  void SetInputEnabled(bool on);         // switching off drops a press in progress
};

// Size of an interface element; the transform gives its centre (pivot) position.
class RectTransform : public Component {
 public:
  Vector2 size{100, 100};
  Vector2 pivot{0.5f, 0.5f};
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

class UIImage : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  SpritePtr sprite;
  Type type = Type::Simple;
  float fillAmount = 1;  // Filled: the fraction shown, from the left
  bool preserveAspect = false;
};

class Text : public Graphic {
 public:
  std::string text;
  TextStyle style;
  std::shared_ptr<Font> font;  // null: the game font
  Text() { raycastTarget = false; }
};

class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;
  bool pressed() const { return pressed_; }

 private:
  friend class EventSystem;
  bool pressed_ = false;
};

// Screen rectangle of an element (pixels, y down) as laid out for this frame.
struct UIRect {
  float x0, y0, x1, y1;
  bool Contains(Vector2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

class EventSystem {
 public:
  // Installs itself on the world's pre-update hook.
  static void Install(World& w);
  // True when the pointer is over an interface element that takes input.
  static bool IsPointerOverUI(World& w);
  static void CancelPress(World& w);
};

// Layout of a UI element on screen (used by drawing and by the event system).
bool ComputeUIRect(World& world, const GameObject* g, UIRect& out, Color* tint = nullptr);

}  // namespace bg
