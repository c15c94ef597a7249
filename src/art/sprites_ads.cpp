// The house ad network's pictures: posters and banner backs of two made-up games of the same
// studio, "Comet Garden" (glowing flowers under a night sky) and "Tiny Tides" (bubbles and sweets
// in a sunlit lagoon), and a round badge behind a video's countdown.
#include <cmath>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

// Paints two themed ad scenes and the smaller pictures that go with them, procedurally, onto pixel
// canvases. Each public function at the end wraps its game index, then asks the cache for a sprite
// under a key holding that index, with the matching Make function as builder. The poster builder
// goes through Scene, which lays the sky and hands over to one of the two scene painters; the
// banner and icon builders take just the colours from LookOf and draw their own shapes. Drawing is
// strictly back to front, so moving a step changes what covers what. The random generators have
// fixed seeds, so a scene comes out the same each time it is built.
constexpr float kPi = 3.14159265358979f;

// One game's colours, shared by its poster, banner and icon so that they match: the two ends of
// the backdrop gradient, then two lights for effects.
struct AdLook {
  Color skyTop, skyBottom, glow, accent;
};

AdLook LookOf(int game) {
  if (game % kHouseAdGames == 0) return {Rgb(0x120A3A), Rgb(0x5A1E7A), Rgb(0xFFD36A), Rgb(0x7AE0FF)};
  return {Rgb(0x0A5A8A), Rgb(0x35C6C0), Rgb(0xFFF2A0), Rgb(0xFF8A5A)};
}

// A flower of five candy petals around a bright heart.
void Flower(Canvas& c, Vector2 at, float r, int color) {
  const Palette& p = PiecePalette(color);
  for (int k = 0; k < 5; ++k) {
    // Petals sit 72 degrees apart starting at -90, which is straight up because y runs downwards.
    // With centres at 0.55 r and radius 0.42 r, neighbours overlap and the flower reaches 0.97 r.
    const float a = -kPi / 2 + k * 2 * kPi / 5;
    Path petal;
    petal.Ellipse(at.x + Mathf::Cos(a) * r * 0.55f, at.y + Mathf::Sin(a) * r * 0.55f, r * 0.42f, r * 0.42f);
    Candy(c, Rasterize(petal, c.width(), c.height()), p, r * 0.9f);
  }
  Path heart;
  // Drawn last, since the petals stop 0.13 r short of the centre and this disc of 0.3 r closes the
  // gap.
  heart.Circle(at.x, at.y, r * 0.3f);
  Candy(c, Rasterize(heart, c.width(), c.height()), PiecePalette(2), r * 0.6f);
}

void CometGarden(Canvas& c, const AdLook& look) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // One generator serves both the stars and the twinkles further down, so changing the number or
  // order of the star draws also moves every twinkle.
  Rng rng(7);
  for (int i = 0; i < 70; ++i) {
    // Braces evaluate their items left to right, so x is drawn before y; as plain function
    // arguments the order would be up to the compiler.
    const Vector2 at{rng.Uniform(0, w), rng.Uniform(0, h * 0.6f)};
    const float alpha = rng.Uniform(0.4f, 0.95f), size = rng.Uniform(0.8f, 2.2f);  // in the desktop build's order
    c.FillDisc(at, size, Paint(WithAlpha(Color::white(), alpha)));
  }
  // The comet: a long soft tail behind a white-hot head.
  const Vector2 head{w * 0.7f, h * 0.2f};
  // The outline runs from above the head to a tip on the left edge and back below the head. At 480
  // x 700 the head is at (336, 140) and the tip at (0, 42).
  Path tail;
  tail.MoveTo(head.x - 8, head.y - 10);
  tail.CubicTo(head.x - w * 0.3f, head.y - h * 0.02f, head.x - w * 0.55f, head.y - h * 0.1f, head.x - w * 0.7f,
               head.y - h * 0.14f);
  tail.CubicTo(head.x - w * 0.5f, head.y - h * 0.04f, head.x - w * 0.25f, head.y + h * 0.04f, head.x + 4, head.y + 12);
  tail.Close();
  c.Fill(Blur(Rasterize(tail, c.width(), c.height()), 6), Paint(look.accent), 0.7f, Blend::Add);
  Glow(c, head, 60, WithAlpha(look.accent, 0.6f));
  c.FillDisc(head, 14, Paint(Color::white()));
  // A hill of the garden and its flowers.
  Path hill;
  hill.MoveTo(0, h * 0.72f);
  hill.CubicTo(w * 0.3f, h * 0.62f, w * 0.7f, h * 0.66f, w, h * 0.6f);
  hill.LineTo(w, h);
  hill.LineTo(0, h);
  hill.Close();
  const Mask hm = Rasterize(hill, c.width(), c.height());
  c.Fill(hm, Paint::Linear({0, h * 0.6f}, {0, h}, {{0, Rgb(0x2C8A4A)}, {1, Rgb(0x0C3A22)}}));
  PuffyLight(c, hm, w, 0.4f);
  // Palette 2 is left out because every flower's heart uses it. The loop below relies on there
  // being five entries.
  const int colors[] = {0, 5, 4, 1, 3};
  for (int k = 0; k < 5; ++k) {
    const Vector2 at{w * (0.14f + 0.18f * k), h * (0.74f + 0.05f * Mathf::Sin(k * 1.7f))};
    // The stem goes down to the bottom edge and is painted before the flower, which hides its
    // upper end.
    c.FillPath(StrokePolyline({at, {at.x + 4, h}}, 6), Paint(Rgb(0x1E6A30)));
    Glow(c, at, 46, WithAlpha(PiecePalette(colors[k]).glow, 0.45f));
    Flower(c, at, 34, colors[k]);
  }
  for (int k = 0; k < 9; ++k) {
    const float size = rng.Uniform(5, 11);  // before the place, as the desktop build has always drawn them
    const Vector2 at{rng.Uniform(w * 0.05f, w * 0.95f), rng.Uniform(h * 0.3f, h * 0.62f)};
    Twinkle(c, at, size, 0.8f, look.glow);
  }
}

void TinyTides(Canvas& c, const AdLook& look) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  Rng rng(11);
  // Light falling through the water.
  for (int k = 0; k < 5; ++k) {
    Path ray;
    const float x = w * (0.1f + 0.2f * k);
    // Each ray leans right and widens from 40 to 90 pixels. Its lower end at 0.8 h is covered by
    // the sand painted afterwards.
    ray.Polygon({{x, 0}, {x + 40, 0}, {x + 120, h * 0.8f}, {x + 30, h * 0.8f}});
    c.Fill(Blur(Rasterize(ray, c.width(), c.height()), 8), Paint(look.glow), 0.16f, Blend::Add);
  }
  // Sand and a few sweets resting on it.
  Path sand;
  sand.MoveTo(0, h * 0.8f);
  sand.CubicTo(w * 0.35f, h * 0.74f, w * 0.65f, h * 0.82f, w, h * 0.76f);
  sand.LineTo(w, h);
  sand.LineTo(0, h);
  sand.Close();
  const Mask sm = Rasterize(sand, c.width(), c.height());
  c.Fill(sm, Paint::Linear({0, h * 0.74f}, {0, h}, {{0, Rgb(0xFFE4A0)}, {1, Rgb(0xD8A060)}}));
  for (int k = 0; k < 4; ++k) {
    // Gives colours 1, 3, 5 and then 1 again for k = 3, where 7 wraps round the six piece colours.
    const int color = (k * 2 + 1) % kPieceColors;
    const Vector2 at{w * (0.18f + 0.22f * k), h * (0.8f + 0.03f * (k % 2))};
    Candy(c, Rasterize(PieceShape(color, at.x, at.y, 34), c.width(), c.height()), PiecePalette(color), 68);
  }
  // A round fish of sweets: a candy body, a tail and a bright eye.
  const Vector2 fish{w * 0.45f, h * 0.42f};
  Path tail;
  // The fin starts 70 pixels from the fish's centre, inside the body's half-width of 95, so the
  // body drawn next hides the joint. The fish is sized in fixed pixels and does not scale with the
  // canvas.
  tail.Polygon({{fish.x + 70, fish.y}, {fish.x + 130, fish.y - 50}, {fish.x + 130, fish.y + 50}});
  Candy(c, Rasterize(tail, c.width(), c.height()), PiecePalette(1), 90);
  Path body;
  body.Ellipse(fish.x, fish.y, 95, 75);
  Candy(c, Rasterize(body, c.width(), c.height()), PiecePalette(1), 170);
  // White, pupil and glint each shift further left, so the fish looks the way it swims.
  c.FillDisc({fish.x - 45, fish.y - 18}, 20, Paint(Color::white()));
  c.FillDisc({fish.x - 49, fish.y - 18}, 10, Paint(Rgb(0x1A1030)));
  c.FillDisc({fish.x - 53, fish.y - 22}, 3.5f, Paint(Color::white()));
  // Bubbles come after the fish, so some may pass in front of it. Each is a faint fill, a closed
  // 24-step outline and a highlight up and to the left.
  for (int k = 0; k < 16; ++k) {
    const Vector2 at{rng.Uniform(w * 0.05f, w * 0.95f), rng.Uniform(h * 0.05f, h * 0.7f)};
    const float r = rng.Uniform(5, 16);
    c.FillDisc(at, r, Paint(WithAlpha(Color::white(), 0.16f)));
    c.FillPath(StrokePolyline(ArcPoints(at, r, 0, 2 * kPi, 24), 1.6f, true), Paint(WithAlpha(Color::white(), 0.6f)));
    c.FillDisc({at.x - r * 0.35f, at.y - r * 0.35f}, r * 0.22f, Paint(WithAlpha(Color::white(), 0.8f)));
  }
}

void Scene(Canvas& c, int game) {
  const AdLook look = LookOf(game);
  const float h = static_cast<float>(c.height());
  Path all;
  all.RoundRect(0, 0, static_cast<float>(c.width()), h, 0);
  c.Fill(Rasterize(all, c.width(), c.height()), Paint::Linear({0, 0}, {0, h}, {{0, look.skyTop}, {1, look.skyBottom}}));
  // Must stay the same test as in LookOf, or a scene would be painted in the other game's colours.
  if (game % kHouseAdGames == 0)
    CometGarden(c, look);
  else
    TinyTides(c, look);
}

SpritePtr MakePoster(int game) {
  const int w = 480, h = 700;
  // The scene gets a canvas of its own so that it can be cut to the card's shape without cutting
  // the rim, which lies outside that shape.
  Canvas scene(w, h);
  Scene(scene, game);
  // The poster is a rounded card with a light rim, so it reads as an ad on any screen behind it.
  Canvas c(w, h);
  Path card;
  card.RoundRect(4, 4, w - 8.0f, h - 8.0f, 34);
  const Mask cm = Rasterize(card, w, h);
  // The card is inset by 4 pixels and the rim grows it by 3, so the rim still fits on the canvas.
  c.Fill(Grow(cm, 3), Paint(WithAlpha(Color::white(), 0.9f)));
  Canvas clipped = scene;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampled at the pixel's centre; partial coverage along the rounded corners keeps them
      // smooth.
      const float k = cm.Sample(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      Canvas::Px& p = clipped.px(x, y);
      // Colour is scaled along with alpha, the way premultiplied pixels are faded.
      p.r *= k, p.g *= k, p.b *= k, p.a *= k;
    }
  c.DrawCanvas(clipped, 0, 0);
  return Finish("house_poster_" + std::to_string(game), c);
}

SpritePtr MakeBannerBack(int game) {
  const int w = 240, h = 120;
  Canvas c(w, h);
  const AdLook look = LookOf(game);
  Path back;
  back.RoundRect(2, 2, w - 4.0f, h - 4.0f, 18);
  const Mask bm = Rasterize(back, w, h);
  c.Fill(Grow(bm, 1.5f), Paint(WithAlpha(Color::white(), 0.85f)));
  c.Fill(bm, Paint::Linear({0, 0}, {static_cast<float>(w), static_cast<float>(h)},
                           {{0, look.skyTop}, {1, look.skyBottom}}));
  // Taking away the mask moved 4 pixels down leaves a thin strip along the top edge, which is
  // lightened as a highlight.
  c.Fill(Subtract(bm, Shift(bm, 0, 4)), Paint(Color::white()), 0.35f, Blend::Screen);
  // The borders must hold the whole corner: a 2-pixel inset plus a radius of 18 is 20, within the
  // 24 kept unstretched. A larger radius needs larger borders.
  return FinishSliced("house_banner_" + std::to_string(game), c, 24, 24, 24, 24);
}

// The studio's app icon for a game: its hero on its sky.
SpritePtr MakeAppIcon(int game) {
  const int s = 128;
  Canvas c(s, s);
  Path icon;
  icon.RoundRect(4, 4, s - 8.0f, s - 8.0f, 28);
  const Mask im = Rasterize(icon, s, s);
  const AdLook look = LookOf(game);
  c.Shadow(im, 3, 0, 3, Color(0, 0, 0, 0.45f));
  c.Fill(im, Paint::Linear({0, 0}, {0, static_cast<float>(s)}, {{0, look.skyTop}, {1, look.skyBottom}}));
  if (game % kHouseAdGames == 0) {
    Glow(c, {64, 64}, 50, WithAlpha(look.accent, 0.5f));
    Flower(c, {64, 66}, 40, 0);
  } else {
    // Shape 4 in palette 1, with an eye added below, echoes the orange fish of the poster.
    Candy(c, Rasterize(PieceShape(4, 64, 66, 38), s, s), PiecePalette(1), 76);
    c.FillDisc({52, 58}, 8, Paint(Color::white()));
    c.FillDisc({50, 58}, 4, Paint(Rgb(0x1A1030)));
  }
  Gloss(c, im, static_cast<float>(s), 0.35f);
  return Finish("house_icon_" + std::to_string(game), c);
}

SpritePtr MakeCountdownBadge() {
  const int s = 96;
  Canvas c(s, s);
  Path disc;
  disc.Circle(48, 48, 40);
  const Mask dm = Rasterize(disc, s, s);
  c.Shadow(dm, 3, 0, 3, Color(0, 0, 0, 0.5f));
  // The grown mask is filled whole, so the dark disc covers its middle and leaves a 3-pixel ring.
  // At 0.85 alpha the disc still lets a little of the white through.
  c.Fill(Grow(dm, 3), Paint(WithAlpha(Color::white(), 0.9f)));
  c.Fill(dm, Paint(Color(0.08f, 0.04f, 0.12f, 0.85f)));
  return Finish("house_countdown", c);
}

}  // namespace

SpritePtr HouseAdPosterSprite(int game) {
  // In C++ the remainder keeps the sign of the dividend, so -1 % 2 is -1; adding 2 and taking the
  // remainder again gives 1. Any index thus lands on 0 or 1, and equal games share one cache
  // entry.
  const int g = ((game % kHouseAdGames) + kHouseAdGames) % kHouseAdGames;
  return Cached("house_poster/" + std::to_string(g), [g] { return MakePoster(g); });
}
SpritePtr HouseAdBannerSprite(int game) {
  const int g = ((game % kHouseAdGames) + kHouseAdGames) % kHouseAdGames;
  return Cached("house_banner/" + std::to_string(g), [g] { return MakeBannerBack(g); });
}
SpritePtr HouseAdIconSprite(int game) {
  const int g = ((game % kHouseAdGames) + kHouseAdGames) % kHouseAdGames;
  return Cached("house_icon/" + std::to_string(g), [g] { return MakeAppIcon(g); });
}
SpritePtr HouseAdCountdownSprite() { return Cached("house_countdown", MakeCountdownBadge); }

}  // namespace bg::Art
