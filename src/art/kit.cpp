/*
 * Holds the shared steps by which the game's sprites are drawn: piece colours and outlines,
 * lighting, button faces, sprite wrapping and a small bitmap font. An outline is rasterised to a
 * mask, Candy paints it from shadow up to sparkle, and a Finish call wraps the pixels as a Sprite.
 * The layer builders only return masks with their paints; Apply puts them on a canvas in list
 * order, which matters because their blends depend on the paint below. Cached puts off the drawing
 * and shares one sprite per key. Coordinates are pixels with y down.
 */
#include "art/kit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "art/sprites.h"

namespace bg::Art::Kit {

namespace {

constexpr float kPi = 3.14159265358979f;

// `x1` and `y1` lie one past the last pixel, so a shape on columns 10 to 19 has x0 = 10, x1 = 20
// and a width of 10.
struct Box {
  float x0, y0, x1, y1;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

// Finds the box round the pixels that are at least half covered, so a faint soft edge does not
// widen it. Gloss and body gradients are placed by this box, not by the mask's full size.
Box Bounds(const Mask& m) {
  // Starts inside out, so the first pixel found sets all four sides.
  Box b{static_cast<float>(m.width), static_cast<float>(m.height), 0, 0};
  for (int y = m.box.y0; y < m.box.y1; ++y)
    for (int x = m.box.x0; x < m.box.x1; ++x)
      if (m.at(x, y) >= 0.5f) {
        b.x0 = std::min(b.x0, static_cast<float>(x));
        b.y0 = std::min(b.y0, static_cast<float>(y));
        b.x1 = std::max(b.x1, static_cast<float>(x + 1));
        b.y1 = std::max(b.y1, static_cast<float>(y + 1));
      }
  // No pixel reached half coverage: the whole mask stands in, which keeps later widths and heights
  // from going negative.
  if (b.x1 <= b.x0) return {0, 0, static_cast<float>(m.width), static_cast<float>(m.height)};
  return b;
}

}  // namespace

Color Rgb(uint32_t rgb, float a) { return Color::FromRGB(rgb, a); }

const Palette& PiecePalette(int color) {
  static const Palette kPalettes[kPieceColors] = {
      {Rgb(0xE8233F), Rgb(0xFF9A9E), Rgb(0x7A0820), Rgb(0xFF5A6E)},  // red
      {Rgb(0xFF8A1A), Rgb(0xFFD58C), Rgb(0xA84300), Rgb(0xFFAA44)},  // orange
      {Rgb(0xFFD21C), Rgb(0xFFF7B0), Rgb(0xB87A00), Rgb(0xFFE870)},  // yellow
      {Rgb(0x45C436), Rgb(0xC2F98E), Rgb(0x176516), Rgb(0x7CEB5A)},  // green
      {Rgb(0x2F8CFF), Rgb(0xA6DAFF), Rgb(0x0C3896), Rgb(0x5CB6FF)},  // blue
      {Rgb(0xA84BE6), Rgb(0xE6B4FF), Rgb(0x4A0E96), Rgb(0xC77CFF)},  // purple
  };
  // An index out of range takes the nearest entry, so the negative index that PieceShape reads as
  // the cap alone gets the first palette.
  return kPalettes[std::clamp(color, 0, kPieceColors - 1)];
}

// Each outline is laid out round the origin at a radius of about 1 and only at the end scaled by
// `r` and moved to the centre. With r = 50 at (64, 64), the point (0, -1) lands on (64, 14).
Path PieceShape(int color, float cx, float cy, float r) {
  Path p;
  const Affine toPx = Affine::Translate(cx, cy) * Affine::Scale(r);
  if (color < 0) {
    // The berry's cap alone: five pointed sepals round a short stalk.
    p.RoundedPolygon(StarPoints({0, -0.68f}, 0.4f, 0.1f, 5, 0.1f), 0.04f);
    p.Append(StrokePolyline({{0, -0.7f}, {0.04f, -0.86f}, {0.12f, -0.98f}}, 0.11f));
    return p.Transformed(toPx);
  }
  // Negative values have returned already, so only the upper end needs limiting.
  switch (std::min(color, kPieceColors - 1)) {
    case 0:  // a round berry with its leafy cap and stalk
      p.Circle(0, 0.1f, 0.84f);
      // Asks for the cap in unit space, centre 0 and radius 1, because the final transform still
      // applies to the whole path.
      p.Append(PieceShape(-1, 0, 0, 1));
      break;
    case 1:  // a soft square
      p.RoundRect(-0.8f, -0.8f, 1.6f, 1.6f, 0.3f);
      break;
    case 2:  // a plump five-pointed star
      p.RoundedPolygon(StarPoints({0, 0.1f}, 1.04f, 0.52f, 5, 0), 0.17f);
      break;
    case 3: {  // a leaf pointing up and to the right, with its stalk
      Path leaf;
      leaf.MoveTo(0, -1.0f);
      leaf.CubicTo(0.66f, -0.55f, 0.68f, 0.42f, 0, 0.82f);
      leaf.CubicTo(-0.68f, 0.42f, -0.66f, -0.55f, 0, -1.0f);
      leaf.Close();
      leaf.Append(StrokePolyline({{0, 0.7f}, {0, 1.0f}}, 0.14f));
      // The leaf is drawn upright and then turned an eighth of a circle; with y down, a positive
      // angle carries the tip from (0, -1) to about (0.71, -0.71), up and to the right.
      p = leaf.Transformed(Affine::Translate(0.02f, 0.0f) * Affine::Rotate(kPi / 4));
      break;
    }
    case 4: {  // a drop, tip up
      // 0.5523 is the usual handle length for drawing a quarter circle as a cubic curve. The
      // drop's lower half is a circle of radius 0.66 round (0, 0.3), so its lowest point is at 0.3
      // + 0.66 = 0.96.
      const float k = 0.5523f * 0.66f;
      p.MoveTo(0, -1.02f);
      p.CubicTo(0.16f, -0.62f, 0.66f, -0.26f, 0.66f, 0.3f);
      p.CubicTo(0.66f, 0.3f + k, k, 0.96f, 0, 0.96f);
      p.CubicTo(-k, 0.96f, -0.66f, 0.3f + k, -0.66f, 0.3f);
      p.CubicTo(-0.66f, -0.26f, -0.16f, -0.62f, 0, -1.02f);
      p.Close();
      break;
    }
    default:  // a hexagonal gem, point up
      p.RoundedPolygon(RegularPolygonPoints({0, 0}, 1.0f, 6, 0), 0.16f);
      break;
  }
  return p.Transformed(toPx);
}

void Apply(Canvas& c, const Layers& layers) {
  for (const Layer& l : layers) c.Fill(l.mask, l.paint, l.opacity, l.blend);
}

// Builds a shadow layer and a highlight layer from the slope of the blurred shape. A larger
// `bevel` widens the rounded edge, and `strength` scales how fast both layers reach full coverage.
Layers LightLayers(const Mask& m, float size, float strength, float bevel) {
  // At least one pixel of blur, so that small sprites still get a slope to light.
  const float sigma = std::max(1.0f, bevel * size);
  const Mask h = Blur(m, sigma);
  // The blurred shape is read as a height field; its slope tilts the surface towards or away from
  // a light above and to the upper left.
  const float k = 2.2f * sigma;
  const float lx = -0.5f, ly = -0.7f, lz = 0.9f;
  const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  // The brightness of a level surface, about 0.72. It is subtracted below so that flat parts get
  // neither layer.
  const float flat = lz / ll;
  Mask dark(m.width, m.height), light(m.width, m.height);
  // Both layers keep the shape's box, so filling them visits no more than the shape does.
  dark.box = light.box = m.box;
  // The outermost rows and columns are left out because the slope reads a neighbour on each side.
  for (int y = std::max(1, m.box.y0); y < std::min(m.height - 1, m.box.y1); ++y) {
    for (int x = std::max(1, m.box.x0); x < std::min(m.width - 1, m.box.x1); ++x) {
      if (m.at(x, y) <= 0) continue;
      // A wider blur gives a gentler slope, and `k` grows with sigma to make up for it, so the
      // tilt looks alike at different sizes.
      const float gx = 0.5f * (h.at(x + 1, y) - h.at(x - 1, y)) * k;
      const float gy = 0.5f * (h.at(x, y + 1) - h.at(x, y - 1)) * k;
      const float nl = std::sqrt(gx * gx + gy * gy + 1);
      // The light's direction against the surface normal (-gx, -gy, 1). A left edge with gx = 1,
      // gy = 0 gives d of about 0.07 and light coverage 0.08; the matching right edge, gx = -1,
      // gives about -0.50 and dark coverage 0.74.
      const float d = (-gx * lx - gy * ly + lz) / (nl * ll) - flat;
      if (d < 0)
        dark.at(x, y) = m.at(x, y) * std::min(1.0f, -d * 1.5f * strength);
      else
        light.at(x, y) = m.at(x, y) * std::min(1.0f, d * 1.1f * strength);
    }
  }
  Layers out;
  // Atop tints what is painted without changing its alpha, so the shape's body has to be on the
  // canvas before this layer is applied.
  out.push_back({std::move(dark), Paint(Color(0.05f, 0.0f, 0.12f, 1)), 0.75f, Blend::Atop});
  out.push_back({std::move(light), Paint(Color::white()), 0.7f, Blend::Screen});
  return out;
}

void PuffyLight(Canvas& c, const Mask& m, float size, float strength, float bevel) {
  Apply(c, LightLayers(m, size, strength, bevel));
}

Layers RimLightLayers(const Mask& m, float size, Color light, float strength) {
  // An empty list makes Apply do nothing, so callers can pass zero strength.
  if (strength <= 0) return {};
  // Taking away a copy moved up and a little left leaves a strip along the lower and right edges.
  // At size 100 the copy moves by 2 and 6 pixels.
  Mask band = Subtract(m, Shift(m, -size * 0.02f, -size * 0.06f));
  // The blur spreads past the outline; multiplying by the mask cuts it back.
  band = Multiply(Blur(band, std::max(1.0f, size * 0.015f)), m);
  Layers out;
  out.push_back({std::move(band), Paint(light), strength, Blend::Screen});
  return out;
}

Layers GlossLayers(const Mask& m, float size, float strength) {
  Layers out;
  if (strength <= 0) return out;
  const Box b = Bounds(m);
  // The shine is kept inside this smaller shape, 6.5 pixels in at size 100, so that the coloured
  // rim stays visible round it.
  const Mask inset = Shrink(m, size * 0.065f);
  // A crescent that follows the top-left of the outline...
  Mask crescent = Subtract(inset, Shift(inset, size * 0.05f, size * 0.09f));
  crescent = Multiply(Blur(crescent, std::max(0.8f, size * 0.012f)), inset);
  // Both gradient points have x = 0, so the fade runs straight down, ending three quarters of the
  // way through the shape.
  out.push_back({std::move(crescent),
                 Paint::Linear({0, b.y0}, {0, b.y0 + b.h() * 0.75f},
                               {{0, WithAlpha(Color::white(), 0.9f)}, {1, WithAlpha(Color::white(), 0.0f)}}),
                 strength, Blend::Screen});
  // ...a soft oval shine in the upper part...
  Path oval;
  // Built round the origin so that the tilt turns it about its own centre before it is moved into
  // place. The negative angle lifts its right end.
  oval.Ellipse(0, 0, b.w() * 0.3f, b.h() * 0.17f);
  const Vector2 oc{b.x0 + b.w() * 0.42f, b.y0 + b.h() * 0.27f};
  Mask ovalMask = Multiply(Blur(Rasterize(oval.Transformed(Affine::Translate(oc.x, oc.y) * Affine::Rotate(-0.35f)),
                                          m.width, m.height),
                                size * 0.02f),
                           inset);
  out.push_back({std::move(ovalMask),
                 Paint::Linear({0, b.y0 + b.h() * 0.1f}, {0, b.y0 + b.h() * 0.45f},
                               {{0, WithAlpha(Color::white(), 0.75f)}, {1, WithAlpha(Color::white(), 0.0f)}}),
                 strength, Blend::Screen});
  // ...and a bright pin-point of light.
  Path dot;
  dot.Circle(b.x0 + b.w() * 0.29f, b.y0 + b.h() * 0.25f, size * 0.04f);
  // The dot fades later than the other two layers: strength 0.5 gives 0.9 * 0.6 = 0.54, and from
  // about 0.83 upwards it stays at 0.9.
  out.push_back({Multiply(Blur(Rasterize(dot, m.width, m.height), size * 0.01f), inset), Paint(Color::white()),
                 0.9f * std::min(1.0f, strength * 1.2f), Blend::Screen});
  return out;
}

void Gloss(Canvas& c, const Mask& m, float size, float strength) { Apply(c, GlossLayers(m, size, strength)); }

void Twinkle(Canvas& c, Vector2 at, float r, float strength, Color tint) {
  if (strength <= 0) return;
  // The halo goes down first so that both stars lie on top of it.
  Glow(c, at, r * 0.9f, WithAlpha(tint, 0.55f * strength));
  Path star;
  star.RoundedPolygon(StarPoints(at, r, r * 0.16f, 4, 0), r * 0.05f);
  c.FillPath(star,
             Paint::Radial(at, r, {{0, WithAlpha(Color::white(), strength)}, {1, WithAlpha(tint, 0.3f * strength)}}), 1,
             Blend::Screen);
  Path small;
  // The second star is turned an eighth of a circle, which puts its shorter points between those
  // of the first.
  small.RoundedPolygon(StarPoints(at, r * 0.55f, r * 0.12f, 4, kPi / 4), r * 0.03f);
  c.FillPath(small, Paint(WithAlpha(Color::white(), 0.8f * strength)), 1, Blend::Screen);
}

// The colour stays the same and only alpha falls, quickly at first, so the rim has no visible
// edge. With col.a = 0.8 the alpha is 0.36 at 0.35 of the radius and about 0.1 at 0.7.
void Glow(Canvas& c, Vector2 at, float r, Color col, Blend blend) {
  c.FillDisc(at, r,
             Paint::Radial(at, r,
                           {{0, col},
                            {0.35f, WithAlpha(col, col.a * 0.45f)},
                            {0.7f, WithAlpha(col, col.a * 0.12f)},
                            {1, WithAlpha(col, 0)}}),
             1, blend);
}

// Paints from back to front. Shadow and outline come first because the body must cover their
// middle, and the lighting comes after the body because it works on the body's paint.
void Candy(Canvas& c, const Mask& m, const Palette& p, float size, const CandyLook& look) {
  const Box b = Bounds(m);
  if (look.shadow > 0) c.Shadow(m, size * 0.025f, 0, size * 0.035f, Color(0.06f, 0.0f, 0.1f, look.shadow));
  // Fills the whole grown shape; the body then hides all but a ring about `look.outline` pixels
  // wide.
  if (look.outline > 0) c.Fill(Grow(m, look.outline), Paint(Darken(p.dark, 0.45f)));
  // The gradient's centre sits up and to the left, matching the light direction in LightLayers.
  const Vector2 hot{b.x0 + b.w() * 0.38f, b.y0 + b.h() * 0.3f};
  c.Fill(m, Paint::Radial(hot, std::max(b.w(), b.h()) * 0.92f,
                          {{0, Lerp(p.base, p.light, 0.55f)},
                           {0.42f, p.base},
                           {0.85f, Lerp(p.base, p.dark, 0.6f)},
                           {1.0f, p.dark}}));
  PuffyLight(c, m, size, 1.0f, look.bevel);
  Apply(c, RimLightLayers(m, size, p.light, look.rimLight));
  Gloss(c, m, size, look.gloss);
  if (look.sparkle > 0) {
    const Vector2 at{b.x0 + b.w() * 0.3f, b.y0 + b.h() * 0.26f};
    // A thin white wash lifts the whole piece, by at most 18% for a sparkle of 1. The star's
    // radius grows with it, from 0.16 to 0.3 of the size.
    c.Fill(m, Paint(Color::white()), 0.18f * look.sparkle, Blend::Screen);
    Twinkle(c, at, size * (0.16f + 0.14f * look.sparkle), look.sparkle, p.light);
  }
}

Tone GreenTone() { return {Rgb(0x48C83A), Rgb(0xB8F88A), Rgb(0x1C6A1E)}; }
Tone OrangeTone() { return {Rgb(0xFF9A1E), Rgb(0xFFDC8A), Rgb(0xA44C00)}; }
Tone BlueTone() { return {Rgb(0x2E98FF), Rgb(0xA8DCFF), Rgb(0x0E4AA0)}; }
Tone RedTone() { return {Rgb(0xF23A4C), Rgb(0xFFA8B0), Rgb(0x8A0C1E)}; }

// The lip is painted whole and the face laid over it, so the dark tone shows just where the lip
// reaches beyond the face. `top` and `bottom` place the gradients and should be the face's own
// edges in pixels.
void ButtonFace(Canvas& c, const Mask& lip, const Mask& face, float top, float bottom, const Tone& t) {
  c.Shadow(lip, 2.5f, 0, 3, Color(0.04f, 0, 0.08f, 0.5f));
  c.Fill(Grow(lip, 1.5f), Paint(Darken(t.dark, 0.5f)));
  c.Fill(lip, Paint(t.dark));
  c.Fill(face, Paint::Linear({0, top}, {0, bottom},
                             {{0, Lerp(t.base, t.light, 0.35f)}, {0.55f, t.base}, {1, Lerp(t.base, t.dark, 0.35f)}}));
  // Taking away a copy moved down by 2.5 pixels leaves a bright line along the top edge.
  c.Fill(Subtract(face, Shift(face, 0, 2.5f)), Paint(t.light), 0.8f, Blend::Screen);
  // The gloss: a soft band across the upper half.
  const Mask inset = Shrink(face, 5);
  Mask upper = inset;
  // Rows from here down are cleared; for top = 10 and bottom = 110 that is row 58. The blur in the
  // fill below softens the cut.
  const float mid = top + (bottom - top) * 0.48f;
  for (int y = std::max(0, static_cast<int>(mid)); y < upper.height; ++y)
    for (int x = 0; x < upper.width; ++x) upper.at(x, y) = 0;
  c.Fill(Blur(upper, 1.2f),
         Paint::Linear({0, top}, {0, mid},
                       {{0, WithAlpha(Color::white(), 0.55f)}, {1, WithAlpha(Color::white(), 0.1f)}}),
         1, Blend::Screen);
}

// Draws the digit as one stroke: the top bar from right to left, the stem down, then the bowl.
// `at` is the middle of the figure and `h` its height before the stroke's thickness.
Path GlyphFive(Vector2 at, float h, float stroke) {
  const float w = h * 0.55f;
  std::vector<Vector2> pts{{at.x + w * 0.5f, at.y - h * 0.5f},
                           {at.x - w * 0.42f, at.y - h * 0.5f},
                           {at.x - w * 0.5f, at.y - h * 0.04f}};
  // The bowl's arc starts at the upper left near the stem's end and runs round by the right to the
  // lower left. Its centre is 0.2h below the middle and its radius 0.3h, so it ends level with the
  // figure's base at 0.5h.
  for (const Vector2& q : ArcPoints({at.x - w * 0.02f, at.y + h * 0.2f}, h * 0.3f, -2.4f, 2.5f, 14)) pts.push_back(q);
  return StrokePolyline(pts, stroke);
}

// `s` is the length of one arm from the centre, so each bar spans 2 * s.
Path GlyphPlus(Vector2 at, float s, float stroke) {
  Path p = StrokePolyline({{at.x - s, at.y}, {at.x + s, at.y}}, stroke);
  p.Append(StrokePolyline({{at.x, at.y - s}, {at.x, at.y + s}}, stroke));
  return p;
}

// ---------------------------------------------------------------------------------------------

SpritePtr Cached(const std::string& key, const std::function<SpritePtr()>& make) {
  static std::map<std::string, SpritePtr> cache;
  // A known key returns its sprite and ignores `make`, so a key must name everything that changes
  // the picture, such as colour or size.
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Drawn when first shown, not when first named: a headless tool builds every prefab but draws
  // nothing. Makers call one another (a striped piece starts from the plain one).
  return cache.emplace(key, Sprite::Lazy(key, make)).first->second;
}

// Takes the whole canvas, dithered; a maker that needs a part of it or no dither passes its own
// image.
SpritePtr Finish(const std::string& name, const Canvas& c, Vector2 pivot) { return Finish(name, c.ToImage(), pivot); }

SpritePtr Finish(const std::string& name, Image img, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->SetImage(std::make_shared<const Image>(std::move(img)));
  s->pixelsPerUnit = kPixelsPerUnit;
  s->pivot = pivot;
  return s;
}

SpritePtr FinishSliced(const std::string& name, const Canvas& c, int left, int top, int right, int bottom) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->SetImage(std::make_shared<const Image>(c.ToImage()));
  s->pixelsPerUnit = kPixelsPerUnit;
  // The borders are kept in the order left, top, right, bottom. The pivot keeps the Sprite's
  // default.
  s->border[0] = left;
  s->border[1] = top;
  s->border[2] = right;
  s->border[3] = bottom;
  return s;
}

// ---------------------------------------------------------------------------------------------
// 5 x 7 pixel font; each row is five bits, the leftmost pixel in bit 4.

namespace {

const uint8_t* Glyph(char ch) {
  static const struct {
    char c;
    uint8_t rows[7];
  } kGlyphs[] = {
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
      {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
      {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
      {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
      {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
      {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
      {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
      {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
      {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
      {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
      {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
      {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
      {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
      {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
      {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
      {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
      {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
      {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
      {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
      {'_', {0, 0, 0, 0, 0, 0, 0x1F}},
      {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
      {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
      {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
      {'+', {0, 0x04, 0x04, 0x1F, 0x04, 0x04, 0}},
      {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
      {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
  };
  // Lower case shares the capitals' shapes.
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (const auto& g : kGlyphs)
    if (g.c == ch) return g.rows;
  // A space or any other character without a shape gives null, which callers must check.
  return nullptr;
}

}  // namespace

// Each character takes six columns, five of dots and one of gap, and the last gap is counted too:
// three characters at scale 2 give 36, though the dots end by 34.
int LabelWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale; }

// Writes the text with its top-left corner at (x, y), replacing pixels outright instead of
// blending. Parts outside the image are cut off.
void Label(Image& img, int x, int y, const std::string& text, Rgba8 colour, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = Glyph(text[i]);
    // The position comes from the index, so a skipped character still leaves its blank cell; this
    // is how spaces work.
    if (!rows) continue;
    const int gx = x + static_cast<int>(i) * 6 * scale;
    // Column 0 tests bit 0x10 and column 4 bit 0x01, so a row of 0x04 sets the middle dot alone.
    // Each dot becomes a square of `scale` by `scale` pixels.
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (rows[r] & (0x10 >> col))
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const int px = gx + col * scale + sx, py = y + r * scale + sy;
              if (px >= 0 && py >= 0 && px < img.width && py < img.height) img.at(px, py) = colour;
            }
  }
}

}  // namespace bg::Art::Kit
