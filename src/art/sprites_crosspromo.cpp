// The cross-promotion's own pictures: the coin that opens the panel of the maker's other games,
// the frame an entry shows before its icon arrives, the loading rings; and the pictures of the
// three made-up games of the example feeds (written out by `berrygrove-tool art --crosspromo`).
#include <cmath>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr float kPi = 3.14159265358979f;
// The comet's head in CometGarden uses this palette too, so a change made for the coin also
// recolours that icon and the example banner that contains it.
const Palette kCoinGold{Rgb(0xFFC22A), Rgb(0xFFF4B0), Rgb(0x9A5A00), Rgb(0xFFDA60)};

// Fixes the shadow at 0.45 and lets the caller choose the gloss; the other CandyLook fields keep
// their defaults.
CandyLook Soft(float gloss) {
  CandyLook l;
  l.shadow = 0.45f;
  l.gloss = gloss;
  return l;
}

// A rounded tile with a vertical gradient, the face of an app icon.
void IconTile(Canvas& c, int S, Color top, Color bottom) {
  // Sizes are fractions of S so one drawing serves several resolutions. At S = 256 the tile is
  // inset by about 10 pixels, is about 236 wide and has corners of about 51.
  const float r = S * 0.2f;
  const Mask tile = Rasterize(Path().RoundRect(S * 0.04f, S * 0.04f, S * 0.92f, S * 0.92f, r), S, S);
  // The gradient stops sit on the tile's own edges, 0.04 and 0.04 + 0.92 = 0.96 of S, so both end
  // colours are reached in full.
  c.Fill(tile, Paint::Linear({0, S * 0.04f}, {0, S * 0.96f}, {{0, top}, {1, bottom}}));
  PuffyLight(c, tile, S * 0.92f, 0.35f);
  Gloss(c, tile, S * 0.92f, 0.35f);
}

// Scatters twinkles from a seeded generator, so the same seed gives the same sky on each run. A
// star takes three draws (x, y, size), so raising the count adds stars without moving the earlier
// ones.
void Stars(Canvas& c, int w, int h, int count, uint32_t seed, float size) {
  uint32_t s = seed;
  const auto next = [&s] {
    // Unsigned arithmetic wraps by definition, which the generator relies on. Dropping the low 8
    // bits leaves 24, which a float holds exactly, so dividing by 2^24 gives a value from 0 up to
    // but not including 1.
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0f;
  };
  for (int i = 0; i < count; ++i) {
    // Braces evaluate left to right, so x is always drawn before y; a function call would not
    // promise that order. The factor 0.8 keeps star centres out of the bottom fifth.
    const Vector2 at{next() * w, next() * h * 0.8f};
    Twinkle(c, at, size * (0.4f + next()), 0.8f);
  }
}

Canvas PebbleHarbor(int S) {
  Canvas c(S, S);
  IconTile(c, S, Rgb(0x7FD3F5), Rgb(0x1460A8));
  // Waves, a little boat with a red sail, and the round pebbles of the harbour.
  for (int k = 0; k < 3; ++k) {
    const float y = S * (0.62f + 0.1f * k);
    Path wave;
    std::vector<Vector2> pts;
    for (int i = 0; i <= 16; ++i) {
      const float x = S * (0.1f + 0.8f * i / 16.0f);
      // Sampling every quarter period gives four full waves over 16 steps. Adding k shifts each
      // row by one radian, so the three rows don't line up.
      pts.push_back({x, y + Mathf::Sin(i * kPi / 2 + k) * S * 0.015f});
    }
    c.Fill(Rasterize(StrokePolyline(pts, S * 0.025f), S, S), Paint(Color(1, 1, 1, 0.55f)));
  }
  // The hull is painted after the waves and spans 0.56 to 0.66 of S, so it hides the middle of the
  // first wave, which lies at 0.62.
  const Mask hull = Rasterize(
      Path().Polygon({{S * 0.28f, S * 0.56f}, {S * 0.72f, S * 0.56f}, {S * 0.63f, S * 0.66f}, {S * 0.37f, S * 0.66f}}),
      S, S);
  Candy(c, hull, Palette{Rgb(0x8A5A2E), Rgb(0xD8A070), Rgb(0x3E2410), Rgb(0xB07040)}, S * 0.4f, Soft(0.4f));
  const Mask sail =
      Rasterize(Path().Polygon({{S * 0.5f, S * 0.2f}, {S * 0.5f, S * 0.52f}, {S * 0.7f, S * 0.52f}}), S, S);
  // The sail borrows the colours of game piece 0 and changes along with them.
  Candy(c, sail, PiecePalette(0), S * 0.3f, Soft(0.6f));
  // This smaller sail ends at 0.47 while the other begins at 0.5; the gap between them stands in
  // for a mast.
  const Mask sail2 =
      Rasterize(Path().Polygon({{S * 0.47f, S * 0.28f}, {S * 0.47f, S * 0.52f}, {S * 0.33f, S * 0.52f}}), S, S);
  Candy(c, sail2, Palette{Rgb(0xF4F4F4), Color::white(), Rgb(0x8A9AAA), Color::white()}, S * 0.25f, Soft(0.5f));
  for (int k = 0; k < 3; ++k) {
    const Mask pebble = Rasterize(Path().Ellipse(S * (0.25f + 0.25f * k), S * 0.84f, S * 0.09f, S * 0.055f), S, S);
    Candy(c, pebble, Palette{Rgb(0xB8B0A8), Rgb(0xF0EAE4), Rgb(0x5A524A), Rgb(0xD0C8C0)}, S * 0.18f, Soft(0.6f));
  }
  return c;
}

Canvas CometGarden(int S) {
  Canvas c(S, S);
  IconTile(c, S, Rgb(0x3A1C78), Rgb(0x120830));
  Stars(c, S, S, 10, 7, S * 0.02f);
  // The comet's tail, its head, and the glowing flowers it lands among.
  const Mask tail =
      Rasterize(Path().Polygon({{S * 0.2f, S * 0.18f}, {S * 0.62f, S * 0.36f}, {S * 0.56f, S * 0.46f}}), S, S);
  // The gradient runs along the tail, from transparent at its far tip to warm yellow near the
  // head. The head is painted later, over the tail's wide end.
  c.Fill(Blur(tail, S * 0.02f),
         Paint::Linear({S * 0.2f, S * 0.18f}, {S * 0.6f, S * 0.42f}, {{0, Color(1, 1, 1, 0)}, {1, Rgb(0xFFE08A)}}));
  Glow(c, {S * 0.62f, S * 0.42f}, S * 0.16f, Color(1, 0.85f, 0.4f, 0.6f));
  const Mask head = Rasterize(Path().Circle(S * 0.62f, S * 0.42f, S * 0.07f), S, S);
  Candy(c, head, kCoinGold, S * 0.14f, Soft(0.8f));
  for (int k = 0; k < 3; ++k) {
    // Flowers stand at 0.27, 0.50 and 0.73 of the width, with the middle one raised to 0.70 from
    // 0.74.
    const Vector2 at{S * (0.27f + 0.23f * k), S * (0.74f - 0.04f * (k % 2))};
    // The stem starts at the flower's centre and is painted first, so the petals cover its upper
    // end.
    c.Fill(Rasterize(StrokePolyline({{at.x, at.y}, {at.x, S * 0.9f}}, S * 0.025f), S, S), Paint(Rgb(0x3CB050)));
    const Mask flower = Rasterize(Path().RoundedPolygon(StarPoints(at, S * 0.08f, S * 0.04f, 5, 0), S * 0.01f), S, S);
    Glow(c, at, S * 0.1f, Color(0.6f, 0.9f, 1, 0.5f));
    Candy(c, flower, PiecePalette(k == 1 ? 2 : 4), S * 0.16f, Soft(0.7f));
  }
  return c;
}

Canvas LanternKeep(int S) {
  Canvas c(S, S);
  IconTile(c, S, Rgb(0x1E3A6A), Rgb(0x0A1428));
  Stars(c, S, S, 8, 11, S * 0.018f);
  // The keep's towers against the night, and the lantern glowing in front of them.
  const Color stone = Rgb(0x2A3448);
  Path keep;
  // One outline traces both pointed towers, with tips at 0.34, and the lower wall between them at
  // 0.55.
  keep.Polygon({{S * 0.12f, S * 0.9f},
                {S * 0.12f, S * 0.42f},
                {S * 0.2f, S * 0.34f},
                {S * 0.28f, S * 0.42f},
                {S * 0.28f, S * 0.55f},
                {S * 0.72f, S * 0.55f},
                {S * 0.72f, S * 0.42f},
                {S * 0.8f, S * 0.34f},
                {S * 0.88f, S * 0.42f},
                {S * 0.88f, S * 0.9f}});
  c.Fill(Rasterize(keep, S, S), Paint(stone));
  // Centred on the lantern's body, whose middle is 0.45 + 0.3 / 2 = 0.6. Painting it after the
  // stone and before the lantern makes the light fall on the wall.
  Glow(c, {S * 0.5f, S * 0.6f}, S * 0.3f, Color(1, 0.7f, 0.25f, 0.65f));
  const Mask body = Rasterize(Path().RoundRect(S * 0.4f, S * 0.45f, S * 0.2f, S * 0.3f, S * 0.06f), S, S);
  Candy(c, body, Palette{Rgb(0xFFB030), Rgb(0xFFF0A0), Rgb(0x9A4A00), Rgb(0xFFD060)}, S * 0.3f, Soft(0.8f));
  // The cap reaches down to 0.47, past the body's top at 0.45, and the base likewise overlaps its
  // bottom, so no gap opens between the parts.
  const Mask cap = Rasterize(Path().RoundRect(S * 0.37f, S * 0.4f, S * 0.26f, S * 0.07f, S * 0.03f), S, S);
  Candy(c, cap, Palette{Rgb(0x6A3A20), Rgb(0xB07050), Rgb(0x2A1408), Rgb(0x8A5030)}, S * 0.2f, Soft(0.5f));
  const Mask base = Rasterize(Path().RoundRect(S * 0.37f, S * 0.73f, S * 0.26f, S * 0.06f, S * 0.03f), S, S);
  Candy(c, base, Palette{Rgb(0x6A3A20), Rgb(0xB07050), Rgb(0x2A1408), Rgb(0x8A5030)}, S * 0.2f, Soft(0.5f));
  c.Fill(Rasterize(StrokePolyline({{S * 0.44f, S * 0.4f}, {S * 0.5f, S * 0.32f}, {S * 0.56f, S * 0.4f}}, S * 0.02f), S,
                   S),
         Paint(Rgb(0x2A1408)));
  return c;
}

}  // namespace

SpritePtr CrosspromoCoinSprite() {
  return Cached("crosspromo_coin", [] {
    constexpr int S = 192;
    Canvas c(S, S);
    const Mask disc = Rasterize(Path().Circle(96, 96, 84), S, S);
    // 168 is the disc's diameter, twice the radius of 84.
    Candy(c, disc, kCoinGold, 168, Soft(0.75f));
    const Mask inner = Rasterize(Path().Circle(96, 96, 64), S, S);
    // Growing the inner disc and cutting the original out leaves a thin engraved band just outside
    // radius 64.
    c.Fill(Subtract(Grow(inner, 4), inner), Paint(kCoinGold.dark), 0.55f);
    // A play triangle inside a star: the coin leads to games.
    const Mask star = Rasterize(Path().RoundedPolygon(StarPoints({96, 100}, 50, 24, 5, 0), 5), S, S);
    // A dark copy, 4 pixels lower and painted first, shows below the star as its shadow.
    c.Fill(Shift(star, 0, 4), Paint(kCoinGold.dark), 0.7f);
    c.Fill(star, Paint::Linear({0, 50}, {0, 150}, {{0, kCoinGold.light}, {1, Rgb(0xFFD24A)}}));
    Twinkle(c, {60, 52}, 16, 0.9f);
    return Finish("crosspromo_coin", c);
  });
}

SpritePtr CrosspromoIconFrameSprite() {
  return Cached("crosspromo_icon_frame", [] {
    constexpr int S = 128;
    Canvas c(S, S);
    IconTile(c, S, Rgb(0xE8D8E0), Rgb(0xB8A0B0));
    const Mask mark = Rasterize(Path().RoundedPolygon(StarPoints({64, 66}, 30, 14, 5, 0), 3), S, S);
    c.Fill(mark, Paint(Color(1, 1, 1, 0.7f)));
    return Finish("crosspromo_icon_frame", c);
  });
}

SpritePtr CrosspromoRingSprite(bool outer) {
  // The two rings need separate keys, or one would be served in place of the other.
  return Cached(outer ? "crosspromo_ring_outer" : "crosspromo_ring_inner", [outer] {
    constexpr int S = 128;
    Canvas c(S, S);
    // Both rings share a canvas size and centre, so they can be laid over each other. The outer
    // stroke covers radii 50 to 62 and the inner 33.5 to 42.5, which leaves a gap between them and
    // keeps both inside the half side of 64.
    const float r = outer ? 56.0f : 38.0f;
    // Three quarters of a ring, so that its turning shows.
    std::vector<Vector2> arc;
    for (int i = 0; i <= 40; ++i) {
      const float a = i / 40.0f * 1.5f * kPi;
      arc.push_back({64 + r * Mathf::Cos(a), 64 + r * Mathf::Sin(a)});
    }
    const Mask ring = Rasterize(StrokePolyline(arc, outer ? 12.0f : 9.0f), S, S);
    c.Fill(ring, Paint(outer ? Rgb(0xFFFFFF) : Rgb(0xFFC22A)));
    return Finish(outer ? "crosspromo_ring_outer" : "crosspromo_ring_inner", c);
  });
}

SpritePtr CrosspromoCardSprite() {
  return Cached("crosspromo_card", [] {
    // The slice border must contain the rounded corners, or stretching would distort them. They
    // end 4 + 26 = 30 pixels in from the left, inside the border of 36.
    constexpr int S = 96, B = 36;
    Canvas c(S, S);
    const Mask card = Rasterize(Path().RoundRect(4, 3, S - 8, S - 10, 26), S, S);
    c.Shadow(card, 2.5f, 0, 3, Color(0.35f, 0.1f, 0.25f, 0.35f));
    c.Fill(card, Paint::Linear({0, 3}, {0, S - 7.0f}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xFBEAF2)}}));
    c.Fill(Subtract(card, Shrink(card, 2)), Paint(Rgb(0xE8B8CF)));
    return FinishSliced("crosspromo_card", c, B, B, B, B);
  });
}

// Draws the icon anew on each call, without Cached. Numbers other than 0 and 1, negative ones
// included, give LanternKeep.
Image ExampleGameIcon(int game) {
  constexpr int S = 256;
  switch (game) {
    case 0: return PebbleHarbor(S).ToImage();
    case 1: return CometGarden(S).ToImage();
    default: return LanternKeep(S).ToImage();
  }
}

Image ExampleBannerPicture() {
  constexpr int W = 960, H = 400;
  Canvas c(W, H);
  c.Fill(Rasterize(Path().RoundRect(0, 0, W, H, 36), W, H),
         Paint::Linear({0, 0}, {0, H}, {{0, Rgb(0x4A2890)}, {1, Rgb(0x120830)}}));
  Stars(c, W, H, 40, 3, 7);
  // Drawn afresh at 300 pixels instead of scaled up; the offset of 50 centres it in the height of
  // 400.
  const Canvas icon = CometGarden(300);
  c.DrawCanvas(icon, 40, 50);
  // A row of glowing flowers along the bottom.
  for (int k = 0; k < 7; ++k) {
    // The row starts at x = 400, clear of the icon's right edge at 340, and ends at 880; odd
    // flowers stand 20 pixels higher.
    const Vector2 at{400.0f + 80 * k, 330.0f - 20 * (k % 2)};
    c.Fill(Rasterize(StrokePolyline({{at.x, at.y}, {at.x, 400}}, 7), W, H), Paint(Rgb(0x3CB050)));
    Glow(c, at, 34, Color(0.6f, 0.9f, 1, 0.45f));
    Candy(c, Rasterize(Path().RoundedPolygon(StarPoints(at, 26, 12, 5, 0), 3), W, H), PiecePalette(k % 2 ? 2 : 4), 52,
          Soft(0.7f));
  }
  return c.ToImage();
}

}  // namespace bg::Art
