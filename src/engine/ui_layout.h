#pragma once
// The layout of a canvas on the frame, shared by drawing and the event system so that what a
// player presses is exactly what was drawn there.
#include <vector>

#include "engine/math.h"
#include "engine/ui_rect.h"

namespace bg {

class Canvas;
class GameObject;
class World;
struct CameraView;

struct UIItem {
  const GameObject* obj;
  UIRect rect;
  Color tint;
  float rotation;
  float scale;  // screen pixels per canvas unit
};

// Walks a canvas in hierarchy order; parents come before children.
void CollectCanvas(const Canvas& canvas, const CameraView& view, std::vector<UIItem>& out);

// The active screen canvases that are not inside another, in drawing order (into `out`, which
// the caller keeps from frame to frame).
void OverlayCanvases(World& world, std::vector<Canvas*>& out);

}  // namespace bg
