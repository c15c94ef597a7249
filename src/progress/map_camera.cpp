#include "progress/map_camera.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace bg {

namespace {
// A glide slower than this (world units per frame) has come to rest.
constexpr float kRestingStep = 1e-4f;
}  // namespace

Vector2 MapCamera::position() const { return camera ? camera->transform().position().xy() : Vector2{}; }

void MapCamera::SetPosition(Vector2 p) {
  if (!camera) return;
  Transform& t = camera->transform();
  t.SetPosition({p.x, p.y, t.position().z});
  step_ = {};
  ApplyBounds();
}

void MapCamera::Release() {
  pressed_ = false;
  dragging_ = false;
}

void MapCamera::OnDisable() {
  Release();
  step_ = {};
}

void MapCamera::Update() {
  if (!camera || !scrolling) {
    Release();
    step_ = {};
    return;
  }
  World& w = *gameObject()->world();
  const Vector2 finger = Input::mousePosition().xy();
  if (Input::GetMouseButtonDown(0)) {
    // A press on a window or the map's own bar belongs to that, not to the map.
    pressed_ = !EventSystem::IsPointerOverUI(w);
    dragging_ = false;
    pressAt_ = lastAt_ = finger;
    if (pressed_) step_ = {};  // a finger on the gliding map stops it
  }
  if (pressed_ && Input::GetMouseButton(0)) {
    if (!dragging_ && (finger - pressAt_).magnitude() > dragSlop) {
      dragging_ = true;
      lastAt_ = finger;  // the map starts following from here, without a jump
      recentCount_ = 0;
    }
    if (dragging_) {
      const float ppu = camera->pixelsPerUnit();
      // The map moves with the finger, so the camera moves the other way.
      Transform& t = camera->transform();
      t.SetPosition(t.position() + Vector3((lastAt_ - finger) / ppu));
      lastAt_ = finger;
      if (recentCount_ == kRecent) {
        for (int i = 1; i < kRecent; ++i) recent_[i - 1] = recent_[i];
        --recentCount_;
      }
      recent_[recentCount_++] = finger;
      step_ = recentCount_ > 1 ? (recent_[0] - finger) / ppu / static_cast<float>(recentCount_ - 1) : Vector2{};
    }
    return;
  }
  if (pressed_) Release();  // the finger left; the last steps glide on
  if (step_.magnitude() < kRestingStep) {
    step_ = {};
    return;
  }
  Transform& t = camera->transform();
  t.SetPosition(t.position() + Vector3(step_));
  step_ = step_ * std::max(0.0f, 1 - 10 * Time::deltaTime());
}

void MapCamera::LateUpdate() { ApplyBounds(); }

void MapCamera::ApplyBounds() {
  if (!camera) return;
  World& w = *gameObject()->world();
  const float halfH = camera->orthographicSize;
  const float halfW = halfH * static_cast<float>(w.screenWidth) / static_cast<float>(std::max(1, w.screenHeight));
  Transform& t = camera->transform();
  Vector3 p = t.position();
  auto clampAxis = [](float v, float lo, float hi, float& step) {
    if (lo > hi) return (lo + hi) / 2;  // the view is wider than the map: keep it centred
    const float c = std::clamp(v, lo, hi);
    if (c != v) step = 0;  // the glide stops at the edge
    return c;
  };
  p.x = clampAxis(p.x, Bounds.min.x + halfW, Bounds.max.x - halfW, step_.x);
  p.y = clampAxis(p.y, Bounds.min.y + halfH, Bounds.max.y - halfH, step_.y);
  t.SetPosition(p);
}

}  // namespace bg
