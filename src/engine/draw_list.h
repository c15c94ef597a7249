#pragma once
// A frame as a list of drawing steps, and the tiles of the screen it covers. Drawing a frame
// whole replays every step; redrawing it in parts replays, for each changed region, the steps
// that touch it, clipped to it, which gives the very same pixels, since every rasteriser call
// leaves the pixels inside its clip as an unclipped call would.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/font.h"
#include "engine/raster.h"

namespace bg {

struct DrawOp {
  enum Kind : uint8_t { kClear, kFill, kImage, kText };
  Kind kind = kClear;
  ClipRect bounds;       // pixels the step may touch, on the screen
  bool clipped = false;  // an image cut to `clip`, whatever else cuts it
  ClipRect clip;
  uint64_t hash = 0;                     // of everything that decides those pixels
  Color color;                           // clear and fill colour, image tint
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // fill rectangle
  const std::shared_ptr<const Image>* image = nullptr;
  Quad quad;
  float sx = 0, sy = 0, sw = 0, sh = 0;
  Font* font = nullptr;
  const TextLayout* layout = nullptr;
  TextStyle style;
};

class DrawList {
 public:
  explicit DrawList(const Framebuffer& target) : screen_(target.screen()), fb_(&target) {}
  void Reset(const Framebuffer& target);

  void Clear(Color c);
  void Fill(float x0, float y0, float x1, float y1, Color c);
  // The image stays owned by its sprite, which outlives the frame being drawn.
  // With `cut`, the image draws no pixel outside that rectangle.
  void Image(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy, float sw, float sh,
             const ClipRect* cut = nullptr);
  void Text(Font& font, std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& style);

  const std::vector<DrawOp>& ops() const { return ops_; }
  // Replays the steps that touch `clip` (null: all of them, unclipped).
  void Draw(Framebuffer& fb, const ClipRect* clip = nullptr) const;

 private:
  void Push(DrawOp op);
  ClipRect screen_;
  const Framebuffer* fb_;
  std::vector<DrawOp> ops_;
};

// Remembers which steps covered each 32 x 32 tile of the last frame drawn, so the next frame can
// tell the tiles whose pixels may have changed.
class TileMap {
 public:
  static constexpr int kTile = 32;
  // The regions of the screen whose tiles differ from the last frame given here (all of it the
  // first time and after Invalidate), as rectangles of whole tiles; empty when nothing changed.
  const std::vector<ClipRect>& Changed(const DrawList& list, int width, int height);
  void Invalidate() { valid_ = false; }

 private:
  int cols_ = 0, rows_ = 0, width_ = 0, height_ = 0;
  bool valid_ = false;
  std::vector<uint64_t> now_, last_;
  std::vector<uint8_t> dirty_;
  std::vector<ClipRect> rects_;
};

}  // namespace bg
