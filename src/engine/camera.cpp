/*
 * Finds the main camera and converts between world units and screen pixels. The scale is the frame
 * height over the visible height, so the width of the frame only shifts the centre.
 */
#include "engine/camera.h"

#include <algorithm>

#include "engine/world.h"

namespace bg {

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  Camera* found = nullptr;
  // The callback returns false as soon as it has a camera that is active and enabled.
  w->ForEachWithTag("MainCamera", [&](GameObject* g) {
    if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) found = c;
    return !found;
  });
  return found;
}

float Camera::pixelsPerUnit() const {
  World* w = gameObject()->world();
  // A 960 pixel frame with size 5 gives 960 / 10 = 96 pixels per unit. The 0.01 floor keeps a zero
  // or negative size from dividing by zero or flipping the view.
  return w->screenHeight / (2.0f * std::max(0.01f, orthographicSize));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  World* w = gameObject()->world();
  const float ppu = pixelsPerUnit();
  Vector3 p = transform().position();
  return {p.x + (s.x - w->screenWidth * 0.5f) / ppu, p.y + (s.y - w->screenHeight * 0.5f) / ppu, p.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 wp) const {
  World* w = gameObject()->world();
  const float ppu = pixelsPerUnit();
  Vector3 p = transform().position();
  return {w->screenWidth * 0.5f + (wp.x - p.x) * ppu, w->screenHeight * 0.5f + (wp.y - p.y) * ppu, wp.z - p.z};
}

CameraView ViewOf(const World& world) {
  CameraView v;
  v.w = world.screenWidth;
  v.h = world.screenHeight;
  if (Camera* cam = Camera::main()) {
    Vector3 p = cam->transform().position();
    v.center = {p.x, p.y};
    v.ppu = v.h / (2.0f * std::max(0.01f, cam->orthographicSize));
  } else {
    v.ppu = v.h / 10.0f;
  }
  return v;
}

}  // namespace bg
