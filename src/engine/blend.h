#pragma once
// The row kernels of the rasteriser: premultiplied pictures, fills and glyph masks over the opaque
// frame. Each vector form gives exactly its scalar form's pixels, so a frame is the same picture on
// every machine; the scalar forms are what a machine without the vector unit runs, and the
// reference the vector forms are held to.
#include <cstdint>

namespace bg {

// dst = src over dst for n pixels (premultiplied RGBA, R in the low byte; dst is opaque).
void BlendRowOver(const uint32_t* src, uint32_t* dst, int n);
void BlendRowOverScalar(const uint32_t* src, uint32_t* dst, int n);

// A tint in 1/256ths (256 is full), multiplied into a premultiplied colour: alpha by `a`, each of
// red, green and blue by its own factor and then by `a`, truncating after every multiply.
struct TintFactors {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  bool plain() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

// dst = (src tinted) over dst for n pixels, rounding the frame's share to the nearest of 255ths.
// Pixels whose tinted alpha is 0 leave the frame alone.
void TintRowOver(const uint32_t* src, uint32_t* dst, int n, const TintFactors& t);
void TintRowOverScalar(const uint32_t* src, uint32_t* dst, int n, const TintFactors& t);

// One constant colour over n pixels: each channel becomes d * ia / 255 (rounded) plus `add`'s, with
// `add` premultiplied by 255 - ia.
void FillRowOver(uint32_t* dst, int n, uint32_t ia, uint32_t add);
void FillRowOverScalar(uint32_t* dst, int n, uint32_t ia, uint32_t add);

// An 8-bit coverage row in colour (r, g, b) at alpha a (all 0..255) over n pixels.
void MaskRowOver(const uint8_t* mask, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
void MaskRowOverScalar(const uint8_t* mask, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a);

// A padded premultiplied picture sampled bilinearly in 16.16 source coordinates, each clamped to
// [lo, lim] before its taps are read (the picture's padding repeats its edge, so a tap one past
// the limit is always there).
struct BilinearSource {
  const uint32_t* px = nullptr;  // the padded picture, (height + 2) rows of `pitch`
  int pitch = 0;
  int32_t loU = 0, loV = 0, limU = 0, limV = 0;
};

// n pixels of a row: the picture sampled at (u, v), (u + du, v + dv), ..., tinted and laid over
// dst. Both weights are whole 256ths, and each lerp truncates, so the vector form can match.
void SampleRowOver(const BilinearSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, uint32_t* dst, int n,
                   const TintFactors& t);
void SampleRowOverScalar(const BilinearSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, uint32_t* dst, int n,
                         const TintFactors& t);

}  // namespace bg
