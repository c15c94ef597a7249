#pragma once
// The rasteriser's placement of a picture and its resampled copies, for the rasteriser itself and
// for the tests that hold its fast paths to the pixels of the plain per-pixel ones.
#include <cstddef>
#include <memory>

#include "engine/raster.h"

namespace bg {

// Where a picture lands, shared by drawing and by the bounds a redraw in parts relies on, so the
// two can never disagree by a rounding.
struct DrawGeometry {
  enum Mode { kNone, kResampled, kGeneral } mode = kNone;
  // kResampled: the picture resampled to w x h at (left, top).
  long left = 0, top = 0;
  int w = 0, h = 0;
  // kGeneral: mip level, its scale factor and the mapped axes; the box on the screen.
  size_t level = 0;
  float f = 1;
  bool part = false;
  Vector2 aU, aV, o;
  float lsx = 0, lsy = 0, lsw = 0, lsh = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

DrawGeometry Place(const Image& img, const MipChain& chain, const Quad& q, Color tint, float sx, float sy, float sw,
                   float sh, int width, int height);

// The picture resampled to w x h pixels (from the mip level nearest above that size), kept for
// the next draw at that size.
const PremulImage& Resampled(const std::shared_ptr<const Image>& img, int w, int h);

}  // namespace bg
