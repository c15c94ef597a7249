#pragma once
// The plain list of levels the map state shows: one button per level with its number, lock and
// stored stars, on a panel that scrolls with the finger.
#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"

namespace bg {

class GameObject;
class Text;

// One level of the list. A level is open once the level before it has a stored best score (the
// first level always is); open levels show their number, locked ones their lock. Its children
// "Star1".."Star3" show the stars stored for the level.
class Level : public Component {
 public:
  int number = 0;
  Ref<Text> label;
  Ref<GameObject> lockimage;
  // The button's picture for a locked level, an open one, and an open one not yet won.
  SpritePtr lockedSprite, openSprite, currentSprite;

  void OnEnable() override;
  // Re-reads the stored score and stars (the list is shown afresh every time the map opens).
  void Refresh();
  bool IsLocked() const;
  // A tap on the button: an open level is chosen and its play window opens.
  void SelectLevel();
};

// Scrolls `content` up and down under the pointer while no window of "CanvasGlobal" is open, and
// keeps a level that is being dragged from also being pressed.
class LevelList : public Component {
 public:
  Ref<GameObject> content;
  float contentHeight = 0;  // from the first row's top to the last row's bottom
  float viewTop = 0;        // where the first row starts, in the list's own units
  float viewBottom = 0;     // the lowest point rows may show down to
  static constexpr float kDragSlop = 12;  // pixels before a press becomes a drag

  void OnEnable() override;
  void Update() override;
  float scroll() const { return scroll_; }
  void ScrollTo(float offset);
  // Scrolls so that the level button at `y` (content units) stands in the view.
  void Reveal(float y);
  float MaxScroll() const;

 private:
  bool dragging_ = false;
  bool pressed_ = false;
  float pressY_ = 0, lastY_ = 0;
  float velocity_ = 0;
  float scroll_ = 0;
};

}  // namespace bg
