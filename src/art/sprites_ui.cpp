// Screens: backgrounds, popup panels, ribbons, buttons, bars and the map's pieces.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

// Paints the pictures the screens are built from and hands them out by kind, colour or state. Each
// getter at the end gives Cached a key and a maker function. A maker builds paths, turns them into
// masks and fills those from back to front, so the order of the fills decides what covers what. It
// ends in Finish, or in FinishSliced with border widths that have to enclose the rounded corners.
// The background is the exception: it is shaded pixel by pixel at half size, then patterned, lit
// and enlarged.
constexpr float kPi = 3.14159265358979f;
constexpr int kScreenW = 540, kScreenH = 960;

// A seamless tile of faint berries and leaves, laid over the background at low strength.
Canvas BackdropPattern(int size, uint32_t seed) {
  Canvas t(size, size);
  // The picture depends on the seed and on the order of the draws below, so adding or moving one
  // changes the shapes that follow.
  Rng rng(seed);
  for (int i = 0; i < 16; ++i) {
    const Vector2 at{rng.Uniform(0, static_cast<float>(size)), rng.Uniform(0, static_cast<float>(size))};
    const int kind = i % 3;
    // Sizes are given for a tile of 180 and scale with it: at size 90 they run from 4.5 to 7.5.
    const float s = rng.Uniform(9, 15) * size / 180.0f;
    const float rot = rng.Uniform(0, 2 * kPi);
    Path shape;
    if (kind == 0) {
      shape.Circle(0, 0, s);
      shape.Circle(s * 1.3f, s * 0.5f, s * 0.8f);
    } else if (kind == 1) {
      shape.MoveTo(0, -s * 1.6f);
      shape.CubicTo(s, -s * 0.8f, s, s * 0.6f, 0, s * 1.4f);
      shape.CubicTo(-s, s * 0.6f, -s, -s * 0.8f, 0, -s * 1.6f);
      shape.Close();
    } else {
      shape.RoundedPolygon(StarPoints({0, 0}, s, s * 0.45f, 5, 0), s * 0.15f);
    }
    // Drawn at every wrap-around position so the tile repeats without seams.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const float px = at.x + dx * size, py = at.y + dy * size, reach = 3 * s;
        // Copies too far out to touch the tile are skipped. A reach of 3s is enough, since the
        // widest shape, the pair of berries, extends about 2.2s from its origin.
        if (px < -reach || py < -reach || px > size + reach || py > size + reach) continue;
        const Path placed =
            shape.Transformed(Affine::Translate(at.x + dx * size, at.y + dy * size) * Affine::Rotate(rot));
        t.FillPath(placed, Paint(Color::white()));
      }
  }
  return t;
}

// Starts at the top left and lets the last row and column hang over the edge: a tile of 90 on a
// canvas 480 high takes six rows, the last showing 30 pixels. The tile must not be empty, or the
// loops would not advance.
void TileOver(Canvas& c, const Canvas& tile, float opacity) {
  for (int y = 0; y < c.height(); y += tile.height())
    for (int x = 0; x < c.width(); x += tile.width())
      c.DrawCanvas(tile, static_cast<float>(x), static_cast<float>(y), opacity);
}

// The colours of one backdrop: the sky from top to bottom, the glow the board sits in, and the
// three tints of the soft lights.
struct Backdrop {
  uint32_t top, middle, bottom;
  uint32_t glow, glowEdge;
  uint32_t lights[3];
  // Separate seeds for the lights and the pattern, so one can be changed without disturbing the
  // other.
  uint32_t seed, patternSeed;
};

// Indexed directly by background kind. If kBackgroundKinds grows without a new row here, the extra
// entry is filled with zeros and has no colours of its own.
constexpr Backdrop kBackdrops[kBackgroundKinds] = {
    {0x4C1458, 0x2E0B40, 0x150420, 0xB0308C, 0x7A1C78, {0xFF8AD8, 0xC89AFF, 0xFFC8E8}, 31, 77},   // berry dusk
    {0x173A6E, 0x0E2148, 0x060C22, 0x3A6ED0, 0x24488E, {0x8AD0FF, 0xA8A0FF, 0xD0F0FF}, 47, 91},   // blue night
    {0x6A2A12, 0x42140E, 0x1E0806, 0xE0702A, 0x9A3A1A, {0xFFC070, 0xFF8A60, 0xFFE0A8}, 59, 113},  // amber evening
};

// Reads the table without a range check; BackgroundSprite clamps the kind before it gets here.
SpritePtr MakeBackground(int kind) {
  const Backdrop& b = kBackdrops[kind];
  // Everything here is soft, so it is painted at half size and scaled up.
  const int w = kScreenW / 2, h = kScreenH / 2;
  Canvas c(w, h);
  // One pass: the gradient, the glow the board sits in, and darker corners.
  const Paint sky =
      Paint::Linear({0, 0}, {0, static_cast<float>(h)}, {{0, Rgb(b.top)}, {0.45f, Rgb(b.middle)}, {1, Rgb(b.bottom)}});
  const Paint glow = Paint::Radial({w * 0.5f, h * 0.52f}, w * 0.85f, h * 0.55f,
                                   {{0, Rgb(b.glow, 0.45f)}, {0.5f, Rgb(b.glowEdge, 0.18f)}, {1, Rgb(b.glowEdge, 0)}});
  const Paint corners = Paint::Radial({w * 0.5f, h * 0.5f}, w * 0.9f, h * 0.75f,
                                      {{0.55f, Color(0, 0, 0, 0)}, {1, Color(0.03f, 0, 0.06f, 0.55f)}});
  c.Shade([&](int x, int y) {
    // Gradients are sampled at the middle of the pixel, not at its corner.
    const float px = x + 0.5f, py = y + 0.5f;
    const Color base = sky.At(px, py), g = glow.At(px, py), v = corners.At(px, py);
    // Screen blending weighted by k: a = 0.4, b = 0.5 and k = 0.4 give 0.4 + 0.2 - 0.08 = 0.52.
    // For inputs from 0 to 1 the result cannot pass 1, so the glow needs no clamping.
    auto screen = [](float a, float bb, float k) { return a + bb * k - a * bb * k; };
    Color out{screen(base.r, g.r, g.a), screen(base.g, g.g, g.a), screen(base.b, g.b, g.a), 1};
    return Lerp(out, Color(v.r, v.g, v.b, 1), v.a);
  });
  // Laid before the lights so that they shine over the pattern. A tile of 90 fits three times
  // across the 270-pixel half-size canvas.
  TileOver(c, BackdropPattern(90, b.patternSeed), 0.05f);
  // Soft bokeh lights.
  Rng rng(b.seed);
  for (int i = 0; i < 18; ++i) {
    const Vector2 at{rng.Uniform(0, static_cast<float>(w)), rng.Uniform(0, static_cast<float>(h))};
    const float r = rng.Uniform(7, 23);
    Glow(c, at, r, WithAlpha(Rgb(b.lights[i % 3]), rng.Uniform(0.05f, 0.12f)), Blend::Screen);
  }
  return Finish("background" + std::to_string(kind), c.Resized(kScreenW, kScreenH));
}

SpritePtr MakePanel() {
  const int S = 240;
  // The outer and inner corners both end 52 pixels from the left and 56 from the bottom, so a
  // border of 72 holds them whole. A larger corner radius must still fit inside it.
  const int b = 72;
  Canvas c(S, S);
  Path outer;
  outer.RoundRect(6, 4, S - 12, S - 14, 46);
  const Mask om = Rasterize(outer, S, S);
  c.Shadow(om, 4, 0, 5, Color(0.05f, 0, 0.08f, 0.55f));
  // Frame: a berry-pink candy rim.
  c.Fill(Grow(om, 1.5f), Paint(Rgb(0x4A0A3A)));
  c.Fill(om, Paint::Linear({0, 4}, {0, S - 10.0f}, {{0, Rgb(0xFF7AC0)}, {0.5f, Rgb(0xE0409A)}, {1, Rgb(0xA01870)}}));
  // Taking away the same mask moved down by 3 leaves a thin strip along the upper edge, here a
  // highlight. The face below uses the same trick with a darker colour to look sunken.
  c.Fill(Subtract(om, Shift(om, 0, 3)), Paint(Color::white()), 0.55f, Blend::Screen);
  // Face: soft cream, sunk into the rim.
  Path face;
  // Inset 12 pixels from the outer shape on all four sides, which is the visible width of the rim.
  face.RoundRect(18, 16, S - 36, S - 38, 34);
  const Mask fm = Rasterize(face, S, S);
  c.Fill(Grow(fm, 1.5f), Paint(Rgb(0x8A1464)), 0.8f);
  c.Fill(fm, Paint::Linear({0, 16}, {0, S - 22.0f}, {{0, Rgb(0xFFF4FA)}, {1, Rgb(0xF6DCEE)}}));
  c.Fill(Subtract(fm, Shift(fm, 0, 5)), Paint(Rgb(0xC0508E)), 0.35f);
  return FinishSliced("panel", c, b, b, b, b);
}

SpritePtr MakeRibbon() {
  const int w = 320, h = 96;
  Canvas c(w, h);
  const Color base = Rgb(0xF04A8A), dark = Rgb(0x9A1456);
  // Folded tails behind the band.
  Path tails;
  // The fifth point, (22, 57), pulls the outer edge inward and cuts the swallowtail notch; the
  // next polygon is its mirror image.
  tails.Polygon({{4, 30}, {58, 30}, {58, 84}, {4, 84}, {22, 57}});
  tails.Polygon({{w - 4.0f, 30}, {w - 58.0f, 30}, {w - 58.0f, 84}, {w - 4.0f, 84}, {w - 22.0f, 57}});
  const Mask tm = Rasterize(tails, w, h);
  c.Shadow(tm, 3, 0, 3, Color(0.05f, 0, 0.08f, 0.5f));
  c.Fill(Grow(tm, 1.4f), Paint(Rgb(0x3A0620)));
  c.Fill(tm, Paint::Linear({0, 30}, {0, 84}, {{0, Darken(base, 0.2f)}, {1, dark}}));
  Path band;
  // The band starts at x = 30 and the tails reach to 58, so it must be painted after them to hide
  // their inner ends. The tails still hang 12 pixels below it.
  band.RoundRect(30, 10, w - 60.0f, 62, 10);
  const Mask bm = Rasterize(band, w, h);
  c.Shadow(bm, 3, 0, 4, Color(0.05f, 0, 0.08f, 0.5f));
  c.Fill(Grow(bm, 1.4f), Paint(Rgb(0x3A0620)));
  c.Fill(bm, Paint::Linear({0, 10}, {0, 72}, {{0, Lighten(base, 0.35f)}, {0.5f, base}, {1, Darken(base, 0.25f)}}));
  c.Fill(Subtract(bm, Shift(bm, 0, 3)), Paint(Color::white()), 0.5f, Blend::Screen);
  // Stitching along both long edges.
  for (float y : {17.0f, 65.0f})
    for (float x = 40; x < w - 40; x += 10) {
      Path st;
      st.RoundRect(x, y - 1, 5, 2, 1);
      c.FillPath(st, Paint(WithAlpha(Color::white(), 0.55f)));
    }
  // The 70-pixel side borders take in the whole tails, which end at 58. There is no border at the
  // top or bottom.
  return FinishSliced("ribbon", c, 70, 0, 70, 0);
}

Tone ToneOf(ButtonColor col) {
  switch (col) {
    case ButtonColor::Green: return GreenTone();
    case ButtonColor::Orange: return OrangeTone();
    case ButtonColor::Blue: return BlueTone();
    case ButtonColor::Red: return RedTone();
  }
  // Reached only by a value outside the four named colours, which then gets the green tone.
  return GreenTone();
}

SpritePtr MakeButton(ButtonColor col) {
  const int w = 180, h = 84;
  Canvas c(w, h);
  Path lip, face;
  // The lip spans rows 6 to 80 and the face rows 4 to 72, so 8 pixels of lip show under the face
  // and give the button its thickness.
  lip.RoundRect(4, 6, w - 8.0f, h - 10.0f, 32);
  face.RoundRect(4, 4, w - 8.0f, h - 16.0f, 30);
  ButtonFace(c, Rasterize(lip, w, h), Rasterize(face, w, h), 4, h - 12.0f, ToneOf(col));
  // Indexed by the enum's value, so the names must keep its order.
  static const char* kNames[] = {"button_green", "button_orange", "button_blue", "button_red"};
  return FinishSliced(kNames[static_cast<int>(col)], c, 40, 36, 40, 36);
}

SpritePtr MakeScoreBarFrame() {
  const int w = 300, h = 40;
  Canvas c(w, h);
  Path trough;
  trough.RoundRect(3, 3, w - 6.0f, h - 6.0f, 17);
  const Mask m = Rasterize(trough, w, h);
  // The widest fill comes first and each later one covers its middle, which leaves a light ring
  // outside a thin dark one around the trough.
  c.Fill(Grow(m, 2.0f), Paint(Rgb(0xFFD0EE, 0.85f)));
  c.Fill(Grow(m, 0.8f), Paint(Rgb(0x5A1050)));
  c.Fill(m, Paint::Linear({0, 3}, {0, h - 3.0f}, {{0, Rgb(0x1E0628, 0.92f)}, {1, Rgb(0x3A1048, 0.85f)}}));
  c.Fill(Subtract(m, Shift(m, 0, 4)), Paint(Color(0, 0, 0, 1)), 0.4f);
  // The corners end at 3 + 17 = 20 pixels, exactly the border. In a height of 40 the top and
  // bottom borders meet, leaving no middle rows.
  return FinishSliced("scorebar_frame", c, 20, 20, 20, 20);
}

SpritePtr MakeScoreBarFill() {
  const int w = 284, h = 26;
  Canvas c(w, h);
  Path pill;
  pill.RoundRect(1, 1, w - 2.0f, h - 2.0f, 12);
  const Mask m = Rasterize(pill, w, h);
  c.Fill(m, Paint::Linear({0, 0}, {static_cast<float>(w), 0},
                          {{0, Rgb(0xFF4AA0)}, {0.55f, Rgb(0xFF8A5A)}, {1, Rgb(0xFFD23A)}}));
  // A second pass over the same mask adds light at the top and shade at the bottom; it is
  // translucent, so the colours running left to right still show through.
  c.Fill(m,
         Paint::Linear({0, 0}, {0, static_cast<float>(h)},
                       {{0, WithAlpha(Color::white(), 0.55f)},
                        {0.45f, WithAlpha(Color::white(), 0.08f)},
                        {0.55f, Color(0, 0, 0, 0)},
                        {1, Color(0.3f, 0, 0.2f, 0.35f)}}),
         1, Blend::Normal);
  return Finish("scorebar_fill", c);
}

SpritePtr MakeLevelButton(LevelButtonState state) {
  const int S = 104;
  // Raised 2 pixels above the centre, which leaves more room below for the shadow.
  const Vector2 mid{S * 0.5f, S * 0.5f - 2};
  Canvas c(S, S);
  const float r = 38;
  if (state == LevelButtonState::Current) {
    Glow(c, mid, S * 0.5f, Rgb(0xFFF0A0, 0.8f), Blend::Normal);
    Path halo;
    halo.Circle(mid.x, mid.y, r + 9);
    // The inner circle runs the other way round, so it cuts a hole and leaves a ring between
    // radius 43 and 47, clear of the disc's 38.
    halo.Append(Path().Circle(mid.x, mid.y, r + 5).Reversed());
    c.Fill(Blur(Rasterize(halo, S, S), 1.0f), Paint(Rgb(0xFFFFFF)), 0.9f);
  }
  Path disc;
  disc.Circle(mid.x, mid.y, r);
  const Mask dm = Rasterize(disc, S, S);
  Path face;
  face.Circle(mid.x, mid.y, r - 6);
  const Mask fm = Rasterize(face, S, S);
  c.Shadow(dm, 2.5f, 0, 4, Color(0.04f, 0, 0.06f, 0.55f));
  const bool locked = state == LevelButtonState::Locked;
  // Open and current levels share these colours; only the glow and halo above tell them apart.
  const Palette rim = locked ? Palette{Rgb(0x9AA0AA), Rgb(0xE0E4EA), Rgb(0x4A505A), Rgb(0xB0B6C0)}
                             : Palette{Rgb(0xFFC22A), Rgb(0xFFF2A0), Rgb(0xA86400), Rgb(0xFFDA60)};
  const Palette body = locked ? Palette{Rgb(0x6A6E78), Rgb(0xA8ACB6), Rgb(0x30343C), Rgb(0x8A8E98)}
                              : Palette{Rgb(0xE8338E), Rgb(0xFFA6D6), Rgb(0x7A0A4A), Rgb(0xFF60B0)};
  CandyLook look;
  // The disc has already cast its shadow, so neither candy layer adds another. The same look
  // serves both layers, and the zero carries over to the second.
  look.shadow = 0;
  look.gloss = 0.5f;
  Candy(c, dm, rim, 2 * r, look);
  look.outline = 1.2f;
  look.gloss = 0.75f;
  Candy(c, fm, body, 2 * (r - 6), look);
  if (locked) {
    // A padlock sits over the number's place.
    Path shackle = StrokePolyline(ArcPoints({mid.x, mid.y - 6}, 9, kPi, 2 * kPi, 12), 4.5f);
    // The legs run down to mid.y while the lock's body begins at mid.y - 2, so the overlap hides
    // their ends once the body is painted over them.
    shackle.Append(StrokePolyline({{mid.x - 9, mid.y - 6}, {mid.x - 9, mid.y}}, 4.5f));
    shackle.Append(StrokePolyline({{mid.x + 9, mid.y - 6}, {mid.x + 9, mid.y}}, 4.5f));
    Path bodyLock;
    bodyLock.RoundRect(mid.x - 15, mid.y - 2, 30, 22, 5);
    const Mask sm = Rasterize(shackle, S, S), lm = Rasterize(bodyLock, S, S);
    // Outlined as one shape, so a single dark edge runs round the whole lock. Shackle and body are
    // then painted over it, in that order.
    const Mask all = Union(sm, lm);
    c.Fill(Grow(all, 1.4f), Paint(Rgb(0x2A2E36)));
    c.Fill(sm, Paint::Linear({0, mid.y - 16}, {0, mid.y}, {{0, Rgb(0xF0F2F6)}, {1, Rgb(0x8A909A)}}));
    const Palette gold{Rgb(0xFFC22A), Rgb(0xFFF2A0), Rgb(0xA86400), Rgb(0xFFDA60)};
    CandyLook l2;
    l2.shadow = 0;
    l2.outline = 0;
    Candy(c, lm, gold, 30, l2);
    Path hole;
    hole.Circle(mid.x, mid.y + 7, 3);
    hole.RoundRect(mid.x - 1.3f, mid.y + 7, 2.6f, 7, 1);
    c.FillPath(hole, Paint(Rgb(0x5A3000)));
  }
  static const char* kNames[] = {"level_locked", "level_open", "level_current"};
  return Finish(kNames[static_cast<int>(state)], c);
}

SpritePtr MakeCounterPill() {
  const int w = 160, h = 56;
  Canvas c(w, h);
  Path pill;
  pill.RoundRect(3, 3, w - 6.0f, h - 6.0f, 25);
  const Mask m = Rasterize(pill, w, h);
  c.Fill(Grow(m, 1.6f), Paint(Rgb(0xFFC8EC, 0.55f)));
  c.Fill(m, Paint::Linear({0, 3}, {0, h - 3.0f}, {{0, Rgb(0x24082E, 0.8f)}, {1, Rgb(0x3C1248, 0.8f)}}));
  c.Fill(Subtract(m, Shift(m, 0, 3)), Paint(Color(0, 0, 0, 1)), 0.35f);
  // The ends are full half circles reaching 3 + 25 = 28 pixels in. The 27 at top and bottom leaves
  // two of the 56 rows between the borders.
  return FinishSliced("counter_pill", c, 28, 27, 28, 27);
}

SpritePtr MakeAvatarFrame() {
  const int S = 80;
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Canvas c(S, S);
  Path ring;
  ring.Circle(mid.x, mid.y, 36);
  // Leaves a ring from radius 29 to 36 with an open centre for the picture. The placeholder figure
  // is also 80 pixels wide and its disc has radius 32, so its edge falls under the ring.
  ring.Append(Path().Circle(mid.x, mid.y, 29).Reversed());
  const Mask m = Rasterize(ring, S, S);
  const Palette gold{Rgb(0xFFC22A), Rgb(0xFFF2A0), Rgb(0xA86400), Rgb(0xFFDA60)};
  CandyLook look;
  look.gloss = 0.6f;
  Candy(c, m, gold, 30, look);
  return Finish("avatar_frame", c);
}

SpritePtr MakeMapMarker() {
  const int w = 64, h = 84;
  Canvas c(w, h);
  // A pin whose point is the sprite's pivot.
  Path pin;
  const float cx = w * 0.5f, cy = 30, r = 26;
  pin.MoveTo(cx, h - 3.0f);
  pin.CubicTo(cx - 6, h - 20.0f, cx - r, cy + 18, cx - r, cy);
  // Handles of 0.56 times the radius make each cubic a close match for a quarter circle, so the
  // head looks round.
  pin.CubicTo(cx - r, cy - r * 0.56f, cx - r * 0.56f, cy - r, cx, cy - r);
  pin.CubicTo(cx + r * 0.56f, cy - r, cx + r, cy - r * 0.56f, cx + r, cy);
  pin.CubicTo(cx + r, cy + 18, cx + 6, h - 20.0f, cx, h - 3.0f);
  pin.Close();
  const Mask m = Rasterize(pin, w, h);
  const Palette pink{Rgb(0xF0388E), Rgb(0xFFB0DA), Rgb(0x7A0A44), Rgb(0xFF70B8)};
  Candy(c, m, pink, 52);
  Path eye;
  eye.Circle(cx, cy, 12);
  const Mask em = Rasterize(eye, w, h);
  c.Fill(Grow(em, 1.2f), Paint(Rgb(0x7A0A44)));
  c.Fill(em, Paint::Radial({cx - 3, cy - 4}, 16, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xF0D8E8)}}));
  // The pivot is given as a fraction of the size: the point is at row 81 of 84, about 0.964. It
  // must follow the path's first point if the pin is reshaped.
  return Finish("map_marker", c, {0.5f, (h - 3.0f) / h});
}

}  // namespace

SpritePtr BackgroundSprite(int kind) {
  // Clamped before the key is built, so an out-of-range kind shares the entry of the nearest valid
  // one: -1 becomes 0.
  kind = std::clamp(kind, 0, kBackgroundKinds - 1);
  return Cached("background" + std::to_string(kind), [kind] { return MakeBackground(kind); });
}
SpritePtr PanelSprite() { return Cached("panel", MakePanel); }
SpritePtr RibbonSprite() { return Cached("ribbon", MakeRibbon); }
SpritePtr ButtonSprite(ButtonColor color) {
  // The colour is part of the key, so each has its own entry; the prefix keeps button/0 apart from
  // level/0.
  return Cached("button/" + std::to_string(static_cast<int>(color)), [color] { return MakeButton(color); });
}
SpritePtr ScoreBarFrameSprite() { return Cached("scorebar_frame", MakeScoreBarFrame); }
SpritePtr ScoreBarFillSprite() { return Cached("scorebar_fill", MakeScoreBarFill); }
SpritePtr LevelButtonSprite(LevelButtonState state) {
  return Cached("level/" + std::to_string(static_cast<int>(state)), [state] { return MakeLevelButton(state); });
}
SpritePtr CounterPillSprite() { return Cached("counter_pill", MakeCounterPill); }
SpritePtr AvatarFrameSprite() { return Cached("avatar_frame", MakeAvatarFrame); }
SpritePtr MapMarkerSprite() { return Cached("map_marker", MakeMapMarker); }

}  // namespace bg::Art
