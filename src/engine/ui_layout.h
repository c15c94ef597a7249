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

// How much a button under the finger shrinks, with everything on it, while it is held down.
constexpr float kPressedScale = 0.95f;

// Walks a canvas in hierarchy order; parents come before children. With `showPresses` a button
// held down is laid out squeezed (as it is drawn); without, where it rests (where it is pressed).
void CollectCanvas(const Canvas& canvas, const CameraView& view, std::vector<UIItem>& out, bool showPresses = false);

// The active screen canvases that are not inside another, in drawing order (into `out`, which
// the caller keeps from frame to frame).
void OverlayCanvases(World& world, std::vector<Canvas*>& out);

}  // namespace bg
