#pragma once
// A small anti-aliased 2D painter for drawing the game's art into an Image.
//
// Shapes are paths (lines and curves) rasterised into coverage masks with exact area coverage;
// masks are combined, blurred and grown, then painted onto a canvas with solid colours or
// gradients. The canvas works in premultiplied float colour and converts to the engine's
// straight-alpha RGBA8 only at the end, so layered translucent art keeps its edges clean.
#include <functional>
#include <vector>

#include "art/affine.h"
#include "art/colour.h"
#include "art/mask.h"
#include "art/paint.h"
#include "art/path.h"
#include "art/rng.h"
#include "engine/image.h"
#include "engine/math.h"

namespace bg::Art {

enum class Blend {
  Normal,  // source over
  Add,     // light adds up (glows, sparks)
  Multiply,
  Screen,
  Atop,  // only where the canvas already has paint, keeping its alpha
};

class Canvas {
 public:
  struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };

  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  void Fill(const Mask& m, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  void FillPath(const Path& path, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  // Paints every pixel from a function of the pixel centre and the mask's coverage there.
  void Shade(const Mask& m, const std::function<Color(int x, int y)>& f, Blend blend = Blend::Normal);
  // The same over the whole picture.
  void Shade(const std::function<Color(int x, int y)>& f, Blend blend = Blend::Normal);
  // A round fill computed directly, without a mask: cheap on large pictures.
  void FillDisc(Vector2 centre, float r, const Paint& p, float opacity = 1, Blend blend = Blend::Normal);
  // A blurred, offset copy of the shape, drawn now (so it sits behind what is drawn next).
  void Shadow(const Mask& m, float sigma, float dx, float dy, Color c);
  // Draws another picture with bilinear filtering; (x, y) is where its top-left corner lands.
  void DrawImage(const Image& img, float x, float y, float scale = 1, float opacity = 1);
  void DrawCanvas(const Canvas& other, float x, float y, float opacity = 1);

  // A bilinear resampling to another size, in premultiplied float so soft art scales cleanly.
  Canvas Resized(int w, int h) const;

  // The coverage of what has been painted so far.
  Mask Alpha() const;
  Px& px(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Px& px(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Straight-alpha RGBA8; `dither` spreads gradient rounding so large soft fills do not band.
  Image ToImage(bool dither = true) const;
  // The same for the w x h part whose top-left pixel is (x, y), as if it had been copied onto a
  // canvas of its own first (the dither pattern starts at its corner), without that copy.
  Image ToImage(int x, int y, int w, int h, bool dither = true) const;

 private:
  int w_, h_;
  std::vector<Px> px_;
};

}  // namespace bg::Art
