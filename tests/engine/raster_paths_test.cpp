// The rasteriser's fast paths against its per-pixel reference: pictures drawn tinted, faded to
// nothing, shrunk and grown, turned by right and odd angles, cut by the screen's edges and by
// clips, parts of pictures stretched as a window's nine slices are; fills and glyph masks. Every
// pixel must be the reference's, or a frame drawn on one machine differs from another's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/raster.h"
#include "raster_reference.h"

namespace bg {
namespace {

// Frame size in pixels, which the placements and clips are written against: the 48 by 40 picture
// grown 3.2 and 3 times comes to 153.6 by 120, so it passes all four edges.
constexpr int kW = 150, kH = 110;

// A frame of noise, so a blend that takes the wrong share of the frame shows.
Framebuffer Noise(uint32_t seed) {
  // The same seed gives the same frame on every platform, as the standard fixes the numbers
  // mt19937 yields. The top byte is alpha and is set to 255, because the blends take the frame to
  // be opaque.
  Framebuffer fb(kW, kH);
  std::mt19937 rng(seed);
  for (uint32_t& p : fb.px) p = rng() | 0xff000000u;
  return fb;
}

// A soft-edged disc with clear corners and a colour ramp (the shape of a piece); or, opaque, a
// ramp that fills its whole rectangle.
std::shared_ptr<const Image> Picture(int w, int h, bool opaque) {
  auto img = std::make_shared<Image>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Offsets from the middle as fractions of the size, so a picture that isn't square gets an
      // ellipse.
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      // Alpha climbs from 0 at the rim to full over a twelfth of the size, which is 4 pixels in a
      // picture 48 wide. The corners lie beyond the rim and clamp to 0.
      const float edge = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * 12.0f, 0.0f, 1.0f);
      img->at(x, y) = {static_cast<uint8_t>(40 + 200 * x / w), static_cast<uint8_t>(250 - 180 * y / h),
                       static_cast<uint8_t>((x * 37 + y * 11) & 255),
                       opaque ? uint8_t{255} : static_cast<uint8_t>(255 * edge)};
    }
  return img;
}

// Places a picture by its middle: scaled by kx and ky, then turned from the x axis towards the y
// axis. Sine and cosine are floats, so a quarter turn leaves a tiny remainder in the axes, not an
// exact zero.
Quad Turned(Vector2 centre, float kx, float ky, float degrees, const Image& img) {
  const float r = degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
  Quad q;
  q.axisU = {kx * c, kx * s};
  q.axisV = {-ky * s, ky * c};
  // Back from the middle by half the picture along both axes: 48 by 40 centred on (70, 50) at
  // scale 1 starts at (46, 30).
  q.origin = centre - q.axisU * (img.width / 2.0f) - q.axisV * (img.height / 2.0f);
  return q;
}

struct Placement {
  const char* name;
  Vector2 centre;
  // Screen pixels per picture pixel along the picture's own axes; a negative one mirrors it.
  float kx, ky, degrees;
  bool part;  // a middle slice of the picture, stretched
};

TEST(RasterPaths, DrawingGivesTheReferencePixels) {
  const std::shared_ptr<const Image> pictures[] = {Picture(48, 40, false), Picture(33, 17, true),
                                                   Picture(64, 64, false)};
  // Several tints sit at the edges of the arithmetic in 256ths: alpha 0.004 becomes 1, which fades
  // every pixel to nothing, 0.999 becomes 255 and so still counts as a tint, and 1.5 and -0.2
  // clamp to 256 and 0.
  const Color tints[] = {{1, 1, 1, 1},          {1, 1, 1, 0},           {1, 1, 1, 0.004f},
                         {1, 1, 1, 0.5f},       {0.55f, 0.6f, 0.9f, 1}, {0, 0, 0, 1},
                         {1, 0.2f, 0.4f, 0.7f}, {1.5f, -0.2f, 1, 1},    {1, 1, 1, 0.999f}};
  const Placement placements[] = {
      {"one to one on whole pixels", {70, 50}, 1, 1, 0, false},
      {"one to one between pixels", {70.3f, 50.6f}, 1, 1, 0, false},
      {"shrunk by half and more", {40, 30}, 0.4f, 0.4f, 0, false},
      {"shrunk a little", {90, 60}, 0.83f, 0.83f, 0, false},
      {"grown", {75, 55}, 1.7f, 1.7f, 0, false},
      {"grown three times, past every edge", {75, 55}, 3.2f, 3.0f, 0, false},
      {"squeezed one way", {60, 50}, 1.9f, 0.6f, 0, false},
      {"mirrored", {70, 50}, -1.2f, 1.2f, 0, false},
      {"a quarter turn", {70, 50}, 1, 1, 90, false},
      {"a half turn", {70, 50}, 1, 1, 180, false},
      {"three quarters, grown", {70, 50}, 1.4f, 1.4f, 270, false},
      {"an odd angle", {70, 50}, 1, 1, 37, false},
      {"an odd angle, shrunk", {30, 80}, 0.7f, 0.7f, -13.5f, false},
      {"an odd angle, grown", {70, 50}, 2.1f, 1.6f, 141.2f, false},
      {"a sliver of a turn", {70, 50}, 1.05f, 1.05f, 0.4f, false},
      {"off the left and top", {5, 3}, 1.3f, 1.3f, 20, false},
      {"off the right and bottom", {kW - 4.0f, kH - 6.0f}, 1.1f, 1.1f, -70, false},
      {"wholly off the screen", {-200, 50}, 1, 1, 0, false},
      {"a slice stretched wide", {70, 50}, 5.5f, 1, 0, true},
      {"a slice stretched tall and shrunk across", {70, 50}, 0.3f, 4, 0, true},
      {"a slice turned", {70, 50}, 2, 2, 33, true},
  };
  // The whole frame, a box inside it, one reaching past the left and bottom edges, and one of no
  // width, which must leave the frame untouched.
  const ClipRect clips[] = {{0, 0, kW, kH}, {64, 32, 96, 64}, {-10, 40, 71, 300}, {20, 20, 20, 60}};
  int pictureIndex = 0;
  for (const auto& img : pictures) {
    ++pictureIndex;
    for (const Color& tint : tints)
      for (const Placement& p : placements)
        for (size_t c = 0; c <= std::size(clips); ++c) {
          // The round after the last clip passes null, which draws unclipped.
          const ClipRect* clip = c < std::size(clips) ? &clips[c] : nullptr;
          const Quad q = Turned(p.centre, p.kx, p.ky, p.degrees, *img);
          // The slice is the middle third across and the middle half down. For the 33 by 17
          // picture it starts at (11, 4.25) and measures 11 by 8.5, so its edges also fall inside
          // texels.
          const float sx = p.part ? img->width / 3.0f : 0, sy = p.part ? img->height / 4.0f : 0;
          const float sw = p.part ? img->width / 3.0f : static_cast<float>(img->width);
          const float sh = p.part ? img->height / 2.0f : static_cast<float>(img->height);
          // The copy is taken before either draw, so both blend onto the same noise.
          Framebuffer fast = Noise(pictureIndex * 7 + static_cast<uint32_t>(c)), slow = fast;
          fast.Draw(img, q, tint, sx, sy, sw, sh, clip);
          testing::ReferenceDraw(slow, img, q, tint, sx, sy, sw, sh, clip);
          if (fast.px != slow.px) {
            // The frames are equal in size and known to differ, so the search stops inside them.
            // Index 310 is reported as pixel (10, 2), since a row holds 150.
            size_t i = 0;
            while (fast.px[i] == slow.px[i]) ++i;
            ADD_FAILURE() << "picture " << pictureIndex << ", " << p.name << ", tint (" << tint.r << ", " << tint.g
                          << ", " << tint.b << ", " << tint.a << "), clip " << c << ": pixel (" << i % kW << ", "
                          << i / kW << ") is " << std::hex << fast.px[i] << ", the reference " << slow.px[i];
            return;
          }
        }
  }
}

// Each fill and mask starts from fresh noise, so a difference belongs to that one call. ASSERT_EQ
// ends the test at the first.
TEST(RasterPaths, FillsAndGlyphMasksGiveTheReferencePixels) {
  const Color colours[] = {
      {0, 0, 0, 0.55f}, {1, 1, 1, 1}, {0.2f, 0.7f, 0.3f, 0.004f}, {1, 0.5f, 0, 0}, {0.9f, 0.1f, 1, 0.3f}};
  const ClipRect clips[] = {{0, 0, kW, kH}, {33, 10, 67, 71}};
  // A glyph-like coverage: clear, solid and every level between, with a wider pitch than width.
  const int mw = 37, mh = 23, pitch = 40;
  // The three spare bytes of each row hold coverage too, so a reader stepping by width instead of
  // pitch picks up wrong values from the second row on.
  std::vector<uint8_t> mask(static_cast<size_t>(pitch) * mh);
  std::mt19937 rng(3);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : static_cast<uint8_t>(rng());
  // A large box inside the frame, one with fractional edges running off the left and bottom, and
  // one smaller than a pixel.
  const struct {
    float x0, y0, x1, y1;
  } rects[] = {{10, 10, 140, 100}, {-5.5f, 3.2f, 20.7f, 200}, {60.5f, 60.5f, 61, 61}};
  // Wholly inside, then cut by the left edge, by the right and bottom, and by the top.
  const struct { int x, y; } at[] = {{5, 5}, {-9, 40}, {kW - 20, kH - 10}, {40, -15}};
  for (const Color& colour : colours)
    for (size_t c = 0; c <= std::size(clips); ++c) {
      const ClipRect* clip = c < std::size(clips) ? &clips[c] : nullptr;
      for (const auto& r : rects) {
        Framebuffer fast = Noise(11), slow = fast;
        fast.FillRect(r.x0, r.y0, r.x1, r.y1, colour, clip);
        testing::ReferenceFillRect(slow, r.x0, r.y0, r.x1, r.y1, colour, clip);
        ASSERT_EQ(fast.px, slow.px) << "fill (" << r.x0 << ", " << r.y0 << ") alpha " << colour.a << " clip " << c;
      }
      for (const auto& p : at) {
        Framebuffer fast = Noise(12), slow = fast;
        fast.DrawMask(mask.data(), mw, mh, pitch, p.x, p.y, colour, clip);
        testing::ReferenceDrawMask(slow, mask.data(), mw, mh, pitch, p.x, p.y, colour, clip);
        ASSERT_EQ(fast.px, slow.px) << "mask at (" << p.x << ", " << p.y << ") alpha " << colour.a << " clip " << c;
      }
    }
}

// The copies of pictures no longer drawn are let go once there are many; a picture drawn again
// after that, at its own size and resampled, must come out as it did before.
TEST(RasterPaths, APictureCopiedAgainAfterItsCopyWentDrawsTheSamePixels) {
  const std::shared_ptr<const Image> kept = Picture(48, 40, false);
  const Quad oneToOne = Turned({70, 50}, 1, 1, 0, *kept), grown = Turned({70, 50}, 1.7f, 1.7f, 0, *kept);
  auto draw = [&](const Quad& q) {
    Framebuffer fb = Noise(3);
    fb.Draw(kept, q, {1, 1, 1, 1}, 0, 0, static_cast<float>(kept->width), static_cast<float>(kept->height));
    return fb.px;
  };
  NewDrawingFrame();
  const auto before = draw(oneToOne), beforeGrown = draw(grown);
  // Large pictures on a screen for one frame each, then a long while of frames without `kept`.
  for (int i = 0; i < 6; ++i) {
    NewDrawingFrame();
    Framebuffer big(kW, kH);
    const std::shared_ptr<const Image> large = Picture(1024, 1024, true);
    big.Draw(large, Turned({70, 50}, 0.1f, 0.1f, 0, *large), {1, 1, 1, 1}, 0, 0, 1024, 1024);
  }
  for (int i = 0; i < 400; ++i) NewDrawingFrame();
  EXPECT_EQ(draw(oneToOne), before);
  EXPECT_EQ(draw(grown), beforeGrown);
}

}  // namespace
}  // namespace bg
