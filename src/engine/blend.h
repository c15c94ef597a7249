#pragma once
// The row kernels of the rasteriser's most common step: a premultiplied picture over the opaque
// frame, untinted. The vector form gives exactly the scalar form's pixels, so a frame is the same
// picture on every machine.
#include <cstdint>

namespace bg {

// dst = src over dst for n pixels (premultiplied RGBA, R in the low byte; dst is opaque).
void BlendRowOver(const uint32_t* src, uint32_t* dst, int n);
// The same one pixel at a time: the reference the vector form is held to.
void BlendRowOverScalar(const uint32_t* src, uint32_t* dst, int n);

}  // namespace bg
