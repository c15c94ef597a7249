#pragma once
// Drawing a frame: the sorting layers and the pass that draws a world. The camera and the sprite
// renderer come with it, since what draws sprites needs both.
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/drawn_transform.h"
#include "engine/sprite_renderer.h"

namespace bg {

class Framebuffer;
class World;
struct ClipRect;

// Sorting layers in drawing order; unknown names draw with "Default".
int SortingLayerIndex(const std::string& name);

class Canvas;
struct Quad;
// Where a sprite renderer's picture `sprite` (its own, or the one its animation shows) lands on
// the screen when drawn with the transform `xf`.
Quad SpriteQuadOf(const SpriteRenderer& sr, const Sprite& sprite, const CameraView& view, const DrawnTransform& xf);

// A sprite or a world-space canvas among the world's drawn things, with what orders it.
struct WorldDrawn {
  int layer, order;
  float z;
  size_t seq;                    // where the world lists it: the last tie-break
  const SpriteRenderer* sprite;  // one of the two
  const Canvas* canvas;
  DrawnTransform xf;
};
// The world's sprites that show a picture and its active world-space canvases, back to front as
// the frame draws them: by sorting layer, then order, then depth (farther first). `out` is
// replaced, and its room kept for the next call.
void WorldDrawOrder(World& world, std::vector<WorldDrawn>& out);

// Draws the current frame of a world: background, world sprites by layer / order / depth, then
// the screen-space canvases.
void RenderWorld(World& world, Framebuffer& fb);

// Draws frame after frame into the same framebuffer, redrawing only the parts of the screen whose
// content changed since the frame before; the pixels are those RenderWorld gives. The window's
// frames go through one of these, and a still screen (a paused game) costs almost nothing.
class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  // The regions redrawn (the whole screen the first time); empty when the frame did not change.
  const std::vector<ClipRect>& Render(World& world, Framebuffer& fb);
  // The next frame is drawn whole (the framebuffer was written to by someone else).
  void Invalidate();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  const Framebuffer* target_ = nullptr;
};

}  // namespace bg
