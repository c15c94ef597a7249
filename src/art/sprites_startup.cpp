// The start-up screens and the first-move lesson: the splash's berry, the loading spinner, the
// pointing hand and the plain veil the lesson darkens the board with.
#include <cmath>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr float kPi = 3.14159265358979f;

// A raspberry as tall as the splash title is wide: a glossy body of drupelets under a crown of
// leaves, with a few twinkles around it.
SpritePtr MakeSplashBerry() {
  const int w = 360, h = 400;
  Canvas c(w, h);
  const float cx = w * 0.5f;
  const float top = 118, bottom = h - 24.0f, half = 132;
  Path body;
  body.MoveTo(cx, top - 6);
  body.CubicTo(cx + half * 0.9f, top - 18, cx + half * 1.08f, top + 70, cx + half * 0.9f, top + 140);
  body.CubicTo(cx + half * 0.72f, bottom - 60, cx + 40, bottom, cx, bottom);
  body.CubicTo(cx - 40, bottom, cx - half * 0.72f, bottom - 60, cx - half * 0.9f, top + 140);
  body.CubicTo(cx - half * 1.08f, top + 70, cx - half * 0.9f, top - 18, cx, top - 6);
  body.Close();
  const Mask bm = Rasterize(body, w, h);
  c.Shadow(bm, 10, 0, 10, Color(0.08f, 0, 0.06f, 0.55f));
  const Palette berry{Rgb(0xE8245E), Rgb(0xFFA0C0), Rgb(0x6A0628), Rgb(0xFF5A8E)};
  CandyLook look;
  look.outline = 3;
  look.bevel = 0.06f;
  Candy(c, bm, berry, 2 * half, look);

  // Drupelets: a dark seam under each, a lit dome and a glint, kept inside the body.
  const float r = 19;
  for (int row = 0; row < 9; ++row) {
    const float y = top + 14 + row * 29.0f;
    const float shift = (row % 2) ? r : 0;
    for (float x = cx - 6 * r + shift; x <= cx + 6 * r; x += 2 * r) {
      const Vector2 p{x, y};
      // Only whole drupelets: one that would hang over the edge is left to the body's rim.
      if (bm.Sample(p.x, p.y) < 0.99f || bm.Sample(p.x - r * 0.6f, p.y) < 0.5f ||
          bm.Sample(p.x + r * 0.6f, p.y) < 0.5f || bm.Sample(p.x, p.y + r * 0.6f) < 0.5f)
        continue;
      Path probe;
      probe.Circle(p.x, p.y, r * 0.95f);
      const Mask dm = Multiply(Rasterize(probe, w, h), bm);
      c.Fill(Shift(dm, 2, 4), Paint(Rgb(0x4A021C)), 0.35f);
      c.Fill(dm,
             Paint::Radial({p.x - r * 0.3f, p.y - r * 0.35f}, r * 1.2f,
                           {{0, WithAlpha(Rgb(0xFFC0D4), 0.55f)},
                            {0.6f, WithAlpha(Rgb(0xFF6A98), 0.12f)},
                            {1, WithAlpha(Rgb(0xFF6A98), 0)}}),
             1, Blend::Screen);
      c.FillDisc({p.x - r * 0.35f, p.y - r * 0.4f}, r * 0.14f, Paint(WithAlpha(Color::white(), 0.6f)));
    }
  }
  Gloss(c, bm, 2 * half, 0.3f);

  // The crown: seven leaves fanned over the top, and the stalk.
  for (int i = 0; i < 7; ++i) {
    const float a = -kPi / 2 + (i - 3) * 0.42f;
    const Vector2 at{cx + Mathf::Cos(a) * 58, top + 8 + Mathf::Sin(a) * 26};
    Path leaf;
    leaf.MoveTo(-46, 0);
    leaf.CubicTo(-24, -22, 24, -22, 46, 0);
    leaf.CubicTo(24, 20, -24, 20, -46, 0);
    leaf.Close();
    const Path placed = leaf.Transformed(Affine::Translate(at.x, at.y) * Affine::Rotate(a));
    const Mask lm = Rasterize(placed, w, h);
    c.Shadow(lm, 3, 0, 3, Color(0.05f, 0.12f, 0.02f, 0.45f));
    c.Fill(Grow(lm, 2.0f), Paint(Rgb(0x0E4A14)));
    c.Fill(lm, Paint::Linear({at.x - 40, at.y - 20}, {at.x + 40, at.y + 20}, {{0, Rgb(0xB8F47A)}, {1, Rgb(0x2C8A2A)}}));
    const Vector2 dir{Mathf::Cos(a), Mathf::Sin(a)};
    c.FillPath(StrokePolyline({at - dir * 34, at + dir * 34}, 2.4f), Paint(WithAlpha(Rgb(0xE8FFD0), 0.55f)));
  }
  const Path stalk = StrokePolyline({{cx, top - 8}, {cx + 6, top - 44}, {cx + 18, top - 70}}, 9);
  const Mask sm = Rasterize(stalk, w, h);
  c.Fill(Grow(sm, 2.0f), Paint(Rgb(0x0E4A14)));
  c.Fill(sm, Paint(Rgb(0x3E9A2E)));

  Twinkle(c, {cx + 118, top + 60}, 20, 1);
  Twinkle(c, {cx - 126, top + 170}, 14, 0.8f);
  Twinkle(c, {cx + 96, bottom - 70}, 11, 0.7f);
  return Finish("splash_berry", c);
}

// A white cartoon glove pointing up, its fingertip at the sprite's pivot.
SpritePtr MakePointingHand() {
  const int w = 120, h = 150;
  Canvas c(w, h);
  const Affine tilt =
      Affine::Translate(w * 0.5f, h * 0.5f) * Affine::Rotate(-0.3f) * Affine::Translate(-w * 0.5f, -h * 0.5f);
  Path hand;
  hand.RoundRect(44, 10, 26, 74, 13);  // the index finger
  hand.RoundRect(30, 62, 62, 62, 22);  // the palm with the curled fingers
  hand.RoundRect(16, 74, 30, 20, 10);  // the thumb
  const Path placed = hand.Transformed(tilt);
  const Mask m = Rasterize(placed, w, h);
  c.Shadow(m, 4, 3, 5, Color(0.05f, 0, 0.08f, 0.45f));
  c.Fill(Grow(m, 3.0f), Paint(Rgb(0x3A1630)));
  c.Fill(m, Paint::Linear({0, 10}, {0, 130}, {{0, Color::white()}, {1, Rgb(0xE6DDEA)}}));
  // The curled fingers' seams and the cuff.
  for (const float y : {80.0f, 96.0f, 112.0f}) {
    const Path seam = StrokePolyline({{70, y}, {88, y + 2}}, 2.2f).Transformed(tilt);
    c.FillPath(seam, Paint(WithAlpha(Rgb(0x8A7090), 0.8f)));
  }
  Path cuff;
  cuff.RoundRect(32, 118, 58, 16, 7);
  const Mask cm = Rasterize(cuff.Transformed(tilt), w, h);
  c.Fill(Grow(cm, 2.5f), Paint(Rgb(0x3A1630)));
  c.Fill(cm, Paint(Rgb(0xFF5A9A)));
  PuffyLight(c, m, 90, 0.35f);
  // The fingertip: the top centre of the finger, turned with the hand.
  const Vector2 tip = tilt.Apply({57, 12});
  return Finish("pointing_hand", c, {tip.x / w, tip.y / h});
}

// Ten dots round a ring, fading behind the brightest, for a spinner to turn.
SpritePtr MakeLoadingSpinner() {
  const int s = 96;
  Canvas c(s, s);
  for (int i = 0; i < 10; ++i) {
    const float a = 2 * kPi * i / 10;
    const Vector2 p{s * 0.5f + Mathf::Cos(a) * 34, s * 0.5f - Mathf::Sin(a) * 34};
    const float k = 1.0f - i / 11.0f;
    c.FillDisc(p, 6.5f + 3.0f * k, Paint(WithAlpha(Lighten(Rgb(0xFF5A9A), 0.5f * k), 0.25f + 0.75f * k)));
  }
  return Finish("loading_spinner", c);
}

SpritePtr MakeVeil() {
  Canvas c(8, 8);
  c.Fill(Mask(8, 8, 1.0f), Paint(Color::white()));
  return Finish("veil", c);
}

}  // namespace

SpritePtr SplashBerrySprite() { return Cached("splash_berry", MakeSplashBerry); }
SpritePtr PointingHandSprite() { return Cached("pointing_hand", MakePointingHand); }
SpritePtr LoadingSpinnerSprite() { return Cached("loading_spinner", MakeLoadingSpinner); }
SpritePtr VeilSprite() { return Cached("veil", MakeVeil); }

}  // namespace bg::Art
