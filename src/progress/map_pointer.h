#pragma once
// Touches on the map's own objects (the level spots and the group signs): the pointer entering
// and leaving them, a press, and a release over the object the press started on. A press that
// turns into a drag of the map is no tap.
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class Camera;
class MapCamera;

// What a map object does with the pointer; the object also carries a Collider2D to be found.
class MapTouchable {
 public:
  virtual ~MapTouchable() = default;
  virtual void OnMouseEnter() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseExit() {}
  // The press started on this object and the finger left the screen over it.
  virtual void OnMouseUpAsButton() {}
};

class MapPointer : public Component {
 public:
  Ref<Camera> camera;
  Ref<MapCamera> mapCamera;  // its drags cancel presses

  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void OnDisable() override;

 private:
  MapTouchable* Under() const;
  Ref<Component> hover_, pressed_;
  bool cancelled_ = false;
};

}  // namespace bg
