#pragma once
// Scrolls the map under the finger: the camera follows a one-finger drag, glides on after the
// finger leaves, slowing down every frame, and never shows anything beyond the map's edges.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace bg {

class Camera;

// A rectangle of the world, in world units.
struct MapBounds {
  Vector2 min{};
  Vector2 max{};
};

class MapCamera : public Component {
 public:
  Ref<Camera> camera;     // the camera it moves
  MapBounds Bounds;       // what the view must stay inside
  bool scrolling = true;  // the map follows the finger
  // Screen pixels a finger travels before the map follows it, so a tap does not nudge the map.
  float dragSlop = 10;

  void Update() override;
  void LateUpdate() override;
  // A map at rest, no finger on it and no glide, stays where it is.
  long QuietFrames(const QuietSpan& span) override {
    return !pressed_ && !dragging_ && step_ == Vector2{} ? span.frames : 0;
  }
  void CatchUp(const QuietSpan&) override { ApplyBounds(); }
  void OnDisable() override;

  // Clamps the camera so that the whole view lies inside Bounds (centred on an axis where the
  // view is larger than the bounds).
  void ApplyBounds();
  // Puts the view's centre at `p` (kept inside the bounds) and stops any glide.
  void SetPosition(Vector2 p);
  Vector2 position() const;

  // A finger is dragging the map (it moved past the slop).
  bool dragging() const { return dragging_; }
  // The glide: how far the camera moves in the next frame, in world units.
  Vector2 step() const { return step_; }

 private:
  void Release();
  // The finger's last positions while dragging, one a frame: the glide takes their average step,
  // so a frame that brought no movement (the mouse reports in bursts) does not stop the fling,
  // while a finger held still for a moment before it lifts lets the map rest.
  static constexpr int kRecent = 6;
  Vector2 recent_[kRecent] = {};
  int recentCount_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  Vector2 pressAt_{}, lastAt_{};
  Vector2 step_{};
};

}  // namespace bg
