#pragma once
// The rasteriser's drawing as it was first written, one pixel at a time, kept as the reference its
// fast paths are held to: every pixel the game draws must come out the same through both.
#include <cstdint>
#include <memory>

#include "engine/raster.h"

namespace bg::testing {

void ReferenceDraw(Framebuffer& fb, const std::shared_ptr<const Image>& img, const Quad& q, Color tint, float sx,
                   float sy, float sw, float sh, const ClipRect* clip = nullptr);
void ReferenceFillRect(Framebuffer& fb, float x0, float y0, float x1, float y1, Color c,
                       const ClipRect* clip = nullptr);
void ReferenceDrawMask(Framebuffer& fb, const uint8_t* mask, int w, int h, int pitch, int x, int y, Color c,
                       const ClipRect* clip = nullptr);

}  // namespace bg::testing
