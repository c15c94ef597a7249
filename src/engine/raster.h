#pragma once
// The software rasteriser both backends draw with, so a headless frame and a window frame are the
// same picture. Sources are premultiplied copies of sprite images, with a mip chain for shrinking.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"

namespace bg {

// Premultiplied RGBA (8 bits each, R in the low byte) with a one-pixel border that repeats the
// edge, so bilinear taps never need bounds checks.
struct PremulImage {
  int width = 0, height = 0;
  int pitch = 0;             // width + 2
  std::vector<uint32_t> px;  // (height + 2) rows of pitch
  bool opaque = false;       // every pixel fully opaque
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y + 1) * pitch + (x + 1)]; }
};

// A premultiplied picture and its halvings, made once per image.
struct MipChain {
  std::vector<PremulImage> levels;
};
const MipChain& MipsOf(const std::shared_ptr<const Image>& img);
// Called once before each frame is drawn: lets go of the copies of pictures no longer drawn.
// What a frame drew from stays valid until the next call.
void NewDrawingFrame();

// Screen-space affine map: screen = origin + u * axisU + v * axisV for source pixel (u, v).
struct Quad {
  Vector2 origin;  // where the top-left corner of the drawn source rectangle lands
  Vector2 axisU;   // screen step per source pixel along the source's x
  Vector2 axisV;   // ... along the source's y (downwards in the source)
};

struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  ClipRect Intersect(const ClipRect& o) const {
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
  }
};

class Framebuffer {
 public:
  Framebuffer(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0xff000000u) {}
  int width, height;
  std::vector<uint32_t> px;  // opaque RGBA, R in the low byte

  // Every drawing call takes an optional clip. A pixel inside the clip comes out exactly as it
  // would without one, so a frame can be redrawn in parts and still be the same picture.
  void Clear(Color c, const ClipRect* clip = nullptr);
  void FillVerticalGradient(Color top, Color bottom);
  void FillRect(float x0, float y0, float x1, float y1, Color c, const ClipRect* clip = nullptr);
  // The pixels FillRect would touch.
  ClipRect FillBounds(float x0, float y0, float x1, float y1, Color c) const;
  // Draws the source rectangle (sx, sy, sw, sh in source pixels) of an image through the quad.
  void Draw(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy, float sw, float sh,
            const ClipRect* clip = nullptr);
  // The pixels that Draw with the same arguments may touch (empty when it draws nothing), and
  // with `exact`, whether those pixels depend on nothing but the picture, the tint and the whole
  // pixel rectangle `whole` (a picture resampled to its size on the screen, before the screen's
  // edges cut it): then a quad that moves by less than a pixel draws the very same pixels.
  ClipRect DrawBounds(const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx, float sy, float sw,
                      float sh, bool* exact = nullptr, ClipRect* whole = nullptr) const;
  ClipRect screen() const { return {0, 0, width, height}; }
  // An 8-bit coverage mask (glyphs) at an integer position.
  void DrawMask(const uint8_t* mask, int w, int h, int pitch, int x, int y, Color c, const ClipRect* clip = nullptr);
  Image ToImage() const;

 private:
  void BlendCopy(const PremulImage& src, int ox, int oy, Color tint, const ClipRect* clip);
};

}  // namespace bg
