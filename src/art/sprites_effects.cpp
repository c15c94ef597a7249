// Effects: bursts, shards, beams, rings, sparkles and the small board badges.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/drawings.h"
#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

// An S x S mask whose opacity depends only on the distance from the middle, in units of half the
// side (0 at the middle, 1 at the edge's midpoint).
template <typename F>
Mask RadialMask(int S, F opacity) {
  // Distances are measured from pixel centres, hence the added 0.5. Towards the corners they pass
  // 1 and approach 1.41, so an opacity function must give sensible values beyond 1 as well.
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Mask m(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) m.at(x, y) = opacity((Vector2(x + 0.5f, y + 0.5f) - mid).magnitude() / (S * 0.5f));
  return m;
}

constexpr float kPi = 3.14159265358979f;

// Rays fanning out from a centre, fading outwards.
void Rays(Canvas& c, Vector2 at, int count, float inner, float outer, float width, Color col, float phase,
          Blend blend) {
  // Each ray is a triangle: a base 2 * width across at the inner radius and a point further out.
  // Odd rays reach only 0.72 of the outer radius, so an even count is needed for long and short to
  // alternate all the way round.
  Path rays;
  for (int i = 0; i < count; ++i) {
    const float a = phase + 2 * kPi * i / count;
    const float len = outer * ((i % 2) ? 0.72f : 1.0f);
    // side is dir turned by a quarter turn, which spreads the base evenly to both sides of the
    // ray.
    const Vector2 dir{Mathf::Cos(a), Mathf::Sin(a)}, side{-dir.y, dir.x};
    rays.Polygon({at + dir * inner + side * width, at + dir * len, at + dir * inner - side * width});
  }
  // The fade is measured to the outer radius for all rays, so a short ray ends while still holding
  // about a third of the colour's alpha: (1 - 0.72) / 0.5 * 0.6 = 0.34.
  c.Fill(Rasterize(rays, c.width(), c.height()),
         Paint::Radial(at, outer, {{0, col}, {0.5f, WithAlpha(col, col.a * 0.6f)}, {1, WithAlpha(col, 0)}}), 1, blend);
}

// Expects a colour index already in range; ExplosionFlashSprite clamps it first.
SpritePtr MakeFlash(int color) {
  const int S = 140;
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Canvas c(S, S);
  const Palette& p = PiecePalette(color);
  // The coloured glow goes down first with normal blending, giving the additive layers after it
  // something to brighten.
  Glow(c, mid, S * 0.5f, WithAlpha(p.glow, 0.85f), Blend::Normal);
  // The longest rays end at 0.48 of S, just inside the canvas edge at 0.5. The small phase tilts
  // them off the axes.
  Rays(c, mid, 12, S * 0.08f, S * 0.48f, S * 0.035f, WithAlpha(Lighten(p.glow, 0.5f), 0.9f), 0.13f, Blend::Add);
  // A ring of light where the sweet burst.
  Path ring;
  ring.Circle(mid.x, mid.y, S * 0.3f);
  // The inner circle runs the opposite way round, so the windings cancel there and leave a hole.
  // The band covers radii of about 34 to 42 pixels.
  ring.Append(Path().Circle(mid.x, mid.y, S * 0.24f).Reversed());
  c.Fill(Blur(Rasterize(ring, S, S), 2.5f), Paint(WithAlpha(Lighten(p.light, 0.4f), 0.8f)), 1, Blend::Add);
  Glow(c, mid, S * 0.2f, WithAlpha(Color::white(), 0.95f), Blend::Add);
  return Finish("explosion_flash_" + std::to_string(color), c);
}

SpritePtr MakeShard(int color) {
  const int S = 30;
  Canvas c(S, S);
  const Palette& p = PiecePalette(color);
  // A little chip of the sweet, glossy on one facet.
  Path chip;
  // These points are plain pixels fitted to a 30-pixel canvas; changing S means changing them and
  // the facet below.
  chip.RoundedPolygon({{5, 13}, {15, 4}, {26, 10}, {22, 24}, {9, 26}}, 2.5f);
  const Mask m = Rasterize(chip, S, S);
  // Painted before the chip, so only the 1.2-pixel rim stays visible as an outline.
  c.Fill(Grow(m, 1.2f), Paint(Darken(p.dark, 0.3f)));
  c.Fill(m, Paint::Linear({5, 4}, {24, 26}, {{0, p.light}, {0.45f, p.base}, {1, p.dark}}));
  Path facet;
  facet.Polygon({{8, 13}, {15, 7}, {20, 11}, {13, 16}});
  // Multiplying by the chip's mask keeps the highlight from spilling past its rounded edge.
  c.Fill(Multiply(Rasterize(facet, S, S), m), Paint(WithAlpha(Color::white(), 0.7f)), 1, Blend::Screen);
  return Finish("explosion_shard_" + std::to_string(color), c);
}

SpritePtr MakeSpark() {
  const int S = 32;
  Canvas c(S, S);
  Twinkle(c, {S * 0.5f, S * 0.5f}, S * 0.48f, 1.0f, Rgb(0xFFF2C0));
  return Finish("spark", c);
}

SpritePtr MakeBeam() {
  // Covers 11 by 1 world units. The lambda below reads h without capturing it, which works only
  // while h is a compile-time constant.
  const int w = static_cast<int>(11 * kPixelsPerUnit), h = static_cast<int>(1 * kPixelsPerUnit);
  Canvas c(w, h);
  // Bright along the middle, soft above and below, fading at both ends.
  Mask m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = std::fabs((y + 0.5f) / h - 0.5f) * 2;  // 0 middle, 1 edge
      const float u = std::fabs((x + 0.5f) / w - 0.5f) * 2;
      // The bell curve alone would still be about 0.007 at the edge; the factor (1 - v) brings it
      // down to zero. Halfway out the result is 0.29 * 0.5 = 0.14.
      const float across = Mathf::Exp(-v * v * 5.0f) * (1 - v);
      // The high power keeps the beam nearly even and drops it close to the ends: 0.996 at u =
      // 0.5, 0.57 at u = 0.9, and 0 at the very end.
      const float along = 1 - std::pow(u, 8.0f);
      m.at(x, y) = across * along;
    }
  c.Fill(m, Paint::Custom([](float, float y) {
           const float v = std::fabs(y / h - 0.5f) * 2;
           // White turns fully pink at v = 1 / 2.2, a little under halfway to the edge.
           return Lerp(Color(1, 1, 1, 1), Color::FromRGB(0xFFB8F0), std::min(1.0f, v * 2.2f));
         }));
  Mask core(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = std::fabs((y + 0.5f) / h - 0.5f) * 2;
      const float u = std::fabs((x + 0.5f) / w - 0.5f) * 2;
      // A much narrower curve than the one above: 0.45 at v = 0.1 and only 0.04 at v = 0.2, which
      // makes a thin white line.
      core.at(x, y) = Mathf::Exp(-v * v * 80.0f) * (1 - std::pow(u, 6.0f));
    }
  c.Fill(core, Paint(Color::white()), 1, Blend::Add);
  // Sparkles riding the beam.
  Rng rng(12);
  for (int i = 0; i < 16; ++i) {
    const float x = rng.Uniform(0.06f, 0.94f) * w, y = h * 0.5f + rng.Uniform(-0.22f, 0.22f) * h;
    // Named variables fix the sequence of draws: x, y, strength, size. Drawn inside the Twinkle
    // call, they would come in an unspecified order and the sparkles could differ between
    // compilers.
    const float strength = rng.Uniform(0.6f, 1.0f), size = rng.Uniform(6, 12);  // in the desktop build's order
    Twinkle(c, {x, y}, size, strength, Rgb(0xFFD8F8));
  }
  return Finish("stripe_beam", c);
}

SpritePtr MakeFireworkRing() {
  const int S = 210;
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Canvas c(S, S);
  // Streaks flying out, brightening towards their heads: white so the game can tint it.
  Path streaks;
  std::vector<Vector2> heads;
  for (int i = 0; i < 24; ++i) {
    const float a = 2 * kPi * i / 24 + ((i % 2) ? 0.06f : 0.0f);
    // Long streaks end at about 86 pixels and short ones at 69; all are about 34 long, because r0
    // follows r1.
    const float r1 = S * ((i % 2) ? 0.33f : 0.41f), r0 = r1 - S * 0.16f;
    const Vector2 dir{Mathf::Cos(a), Mathf::Sin(a)};
    streaks.Append(StrokePolyline({mid + dir * r0, mid + dir * r1}, 3.2f));
    heads.push_back(mid + dir * r1);
  }
  // The fade is measured to the long streaks' heads. Short heads lie at 0.33 / 0.41 = 0.8 of that,
  // so they reach an alpha of about 0.6 where the long ones reach 0.95.
  c.Fill(Rasterize(streaks, S, S),
         Paint::Radial(mid, S * 0.41f,
                       {{0.3f, WithAlpha(Color::white(), 0)},
                        {0.8f, WithAlpha(Color::white(), 0.6f)},
                        {1, WithAlpha(Color::white(), 0.95f)}}),
         1, Blend::Add);
  // The glows go on after the streaks so that they light the tips.
  for (const Vector2& h : heads) Glow(c, h, 6.5f, WithAlpha(Color::white(), 0.95f));
  Glow(c, mid, S * 0.18f, WithAlpha(Color::white(), 0.35f));
  return Finish("firework_ring", c);
}

SpritePtr MakeFireworkParticle() {
  const int S = 24;
  Canvas c(S, S);
  Glow(c, {S * 0.5f, S * 0.5f}, S * 0.5f, WithAlpha(Color::white(), 0.9f));
  Path star;
  star.RoundedPolygon(StarPoints({S * 0.5f, S * 0.5f}, S * 0.34f, S * 0.14f, 5, 0), 1.0f);
  c.FillPath(star, Paint(Color::white()));
  return Finish("firework_particle", c);
}

SpritePtr MakeColorBombBurst() {
  const int S = 280;
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Canvas c(S, S);
  // A rainbow shock ring with a glowing heart.
  const Mask ring = RadialMask(S, [](float d) {
    // Two bell curves: the bright ring at 0.72 of the half side and a wider one at 0.5, at 0.35 of
    // the strength. Both have all but vanished at the canvas edge.
    const float a = (d - 0.72f) / 0.09f, b = (d - 0.5f) / 0.16f;
    return Mathf::Exp(-a * a) + 0.35f * Mathf::Exp(-b * b);
  });
  c.Fill(ring, Paint::Custom([mid](float x, float y) {
           // Dividing the angle by a full turn spreads one whole hue cycle around the ring, from
           // -0.5 to 0.5.
           const float a = Mathf::Atan2(y - mid.y, x - mid.x) / (2 * kPi);
           return Hsv(a, 0.75f, 1.0f, 1.0f);
         }),
         1, Blend::Add);
  Rays(c, mid, 18, S * 0.05f, S * 0.46f, S * 0.018f, WithAlpha(Color::white(), 0.55f), 0.0f, Blend::Add);
  Glow(c, mid, S * 0.3f, WithAlpha(Color::white(), 0.9f));
  Rng rng(5);
  for (int i = 0; i < 14; ++i) {
    // The distance lies between 63 and 119 pixels, short of the half side of 140. The same angle
    // sets the sparkle's hue below, by the same division as the ring's.
    const float a = rng.Uniform(0, 2 * kPi), d = rng.Uniform(0.45f, 0.85f) * S * 0.5f;
    Twinkle(c, mid + Vector2(Mathf::Cos(a), Mathf::Sin(a)) * d, rng.Uniform(6, 12), 1.0f, Hsv(a / (2 * kPi), 0.6f, 1));
  }
  return Finish("color_bomb_burst", c);
}

SpritePtr MakeReplaceSparkle() {
  const int S = 100;
  Canvas c(S, S);
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Glow(c, mid, S * 0.45f, WithAlpha(Rgb(0xFFE8A0), 0.6f));
  Twinkle(c, mid, S * 0.42f, 1.0f, Rgb(0xFFE080));
  Twinkle(c, mid + Vector2(S * 0.26f, -S * 0.22f), S * 0.13f, 0.9f, Rgb(0xFFF0C0));
  Twinkle(c, mid + Vector2(-S * 0.24f, S * 0.25f), S * 0.1f, 0.9f, Rgb(0xFFF0C0));
  return Finish("replace_sparkle", c);
}

SpritePtr MakeCircleExpl() {
  const int S = 140;
  Canvas c(S, S);
  const Mask ring = RadialMask(S, [](float d) {
    // The ramp rises from 0.35 to 0.9 and is squared, so the middle stays empty and most of the
    // light gathers near the rim: at d = 0.625 it gives 0.25. The second factor cuts it off
    // between 0.91 and 0.97, which leaves the corners clear.
    const float inner = std::clamp((d - 0.35f) / 0.55f, 0.0f, 1.0f);
    return inner * inner * std::clamp((0.97f - d) / 0.06f, 0.0f, 1.0f);
  });
  c.Fill(ring, Paint(Color::white()));
  return Finish("circle_expl", c);
}

// The bomb boost as it drops onto a piece: the bomb in a warm glow, its fuse burning.
SpritePtr MakeBoostBomb() {
  const int S = 120;
  const Vector2 mid{S * 0.5f, S * 0.54f};
  Canvas c(S, S);
  Glow(c, mid, S * 0.5f, WithAlpha(Rgb(0xFFB040), 0.55f), Blend::Normal);
  DrawBomb(c, mid, S * 0.3f);
  return Finish("boost_bomb_effect", c);
}

// The colour-change boost over a piece: a ring of every colour around a wand and its sparkles.
SpritePtr MakeColorChange() {
  const int S = 140;
  const Vector2 mid{S * 0.5f, S * 0.5f};
  Canvas c(S, S);
  const Mask ring = RadialMask(S, [](float d) {
    // Two ramps multiplied make a band with soft sides: it rises from 0.62 to 0.72, stays full to
    // 0.82 and is gone at 0.92.
    const float in = std::clamp((d - 0.62f) / 0.1f, 0.0f, 1.0f), out = std::clamp((0.92f - d) / 0.1f, 0.0f, 1.0f);
    return in * out;
  });
  c.Fill(ring, Paint::Custom([mid](float x, float y) {
           return Hsv(Mathf::Atan2(y - mid.y, x - mid.x) / (2 * kPi) + 0.5f, 0.75f, 1.0f);
         }));
  Glow(c, mid, S * 0.3f, WithAlpha(Color::white(), 0.5f), Blend::Add);
  // The wand goes on after the white glow, which would otherwise wash it out.
  DrawWand(c, mid + Vector2(-S * 0.2f, S * 0.22f), mid + Vector2(S * 0.12f, -S * 0.1f), S * 0.06f);
  Twinkle(c, mid + Vector2(-S * 0.22f, -S * 0.2f), S * 0.08f, 1.0f, Rgb(0xFFE080));
  Twinkle(c, mid + Vector2(S * 0.26f, S * 0.18f), S * 0.06f, 1.0f, Rgb(0x9AE0FF));
  return Finish("color_change_effect", c);
}

SpritePtr MakeTimeBonus() {
  // Shown at scale 2 on a piece (1.2 world units): a small clock badge in the piece's lower right.
  const int S = 60;
  Canvas c(S, S);
  // Only the lower right of the canvas is used. The badge reaches 44.4 + 13.2 = 57.6 pixels, and
  // its 1-pixel edge still fits within 60; a larger r would be clipped.
  const Vector2 at{S * 0.74f, S * 0.72f};
  const float r = S * 0.22f;
  Path disc;
  disc.Circle(at.x, at.y, r);
  const Mask dm = Rasterize(disc, S, S);
  c.Shadow(dm, 1.2f, 0, 1.2f, Color(0, 0, 0, 0.5f));
  c.Fill(Grow(dm, 1.0f), Paint(Rgb(0x0A3A5A)));
  const Palette cyan{Rgb(0x2EC8F0), Rgb(0xC8F6FF), Rgb(0x0A5A9A), Rgb(0x80E8FF)};
  CandyLook look;
  // The shadow and the dark edge have already been painted above, so Candy's own are turned off.
  look.shadow = 0;
  look.outline = 0;
  look.gloss = 0.6f;
  Candy(c, dm, cyan, 2 * r, look);
  Path text = Kit::GlyphPlus({at.x - r * 0.45f, at.y}, r * 0.25f, 1.8f);
  // The plus and the five join one path, so a single grown mask outlines both.
  text.Append(Kit::GlyphFive({at.x + r * 0.28f, at.y}, r * 1.05f, 2.3f));
  const Mask tm = Rasterize(text, S, S);
  c.Fill(Grow(tm, 0.9f), Paint(Rgb(0x0A3A6A)));
  c.Fill(tm, Paint(Color::white()));
  return Finish("5sec", c);
}

SpritePtr MakeArrow() {
  const int w = 64, h = 44;
  Canvas c(w, h);
  Path arrow;
  // The point is at the bottom, so the arrow faces down. The help pages draw this same sprite
  // under their boards, so its shape matters there too.
  arrow.RoundedPolygon({{w * 0.36f, 4},
                        {w * 0.64f, 4},
                        {w * 0.64f, h * 0.45f},
                        {w * 0.88f, h * 0.45f},
                        {w * 0.5f, h - 4.0f},
                        {w * 0.12f, h * 0.45f},
                        {w * 0.36f, h * 0.45f}},
                       3.5f);
  const Mask m = Rasterize(arrow, w, h);
  const Palette gold{Rgb(0x7CE05A), Rgb(0xE6FFB0), Rgb(0x2A7A1E), Rgb(0xA8F070)};
  Candy(c, m, gold, 40);
  return Finish("arrow_ingredients", c);
}

SpritePtr MakeStar(bool filled) {
  const int S = 72;
  Canvas c(S, S);
  const Path star = Path().RoundedPolygon(StarPoints({S * 0.5f, S * 0.54f}, S * 0.47f, S * 0.23f, 5, 0), S * 0.05f);
  // Both states are cut from this one mask, so a filled star exactly covers the empty one.
  const Mask m = Rasterize(star, S, S);
  if (filled) {
    const Palette gold{Rgb(0xFFC81E), Rgb(0xFFF4A0), Rgb(0xC06A00), Rgb(0xFFE060)};
    Candy(c, m, gold, S * 0.9f);
  } else {
    // An empty slot: a dark, sunken star with a faint rim.
    c.Fill(Grow(m, 1.2f), Paint(Rgb(0x1A0828)), 0.8f);
    c.Fill(m, Paint::Linear({0, 0}, {0, S}, {{0, Rgb(0x2E1446)}, {1, Rgb(0x4E2A70)}}));
    // Subtracting a copy moved down leaves a strip along the upper edges, darkened here; the next
    // line lights the lower edges in the same way. Dark above and light below is what makes the
    // star look sunken.
    c.Fill(Subtract(m, Shift(m, 0, 2.5f)), Paint(Color(0, 0, 0, 1)), 0.45f);
    c.Fill(Subtract(m, Shift(m, 0, -2)), Paint(Rgb(0xB890E0)), 0.5f);
  }
  return Finish(filled ? "star_filled" : "star_empty", c);
}

SpritePtr MakeHintGlow() {
  const int S = 130;
  Canvas c(S, S);
  const Mask ring = RadialMask(S, [](float d) {
    const float t = (d - 0.78f) / 0.13f;
    // The last factor stays at 1 until d is about 0.92 and reaches 0 at the edge. Without it the
    // curve would still be about 0.06 there, and the glow would end in a visible line.
    return Mathf::Exp(-t * t) * std::clamp((1 - d) * 12, 0.0f, 1.0f);
  });
  c.Fill(ring, Paint(Rgb(0xFFF6C8)), 0.9f);
  return Finish("tip_glow", c);
}

}  // namespace

SpritePtr ExplosionFlashSprite(int color) {
  // Clamping comes before the key is built, so an out-of-range index shares the entry of the
  // nearest valid colour: -1 gives "flash/0".
  color = std::clamp(color, 0, kPieceColors - 1);
  return Cached("flash/" + std::to_string(color), [color] { return MakeFlash(color); });
}
SpritePtr ExplosionParticleSprite(int color) {
  color = std::clamp(color, 0, kPieceColors - 1);
  return Cached("shard/" + std::to_string(color), [color] { return MakeShard(color); });
}
// Cached is handed only a key and a builder, so a new sprite needs a key of its own. The key need
// not match the name given to Finish, as "beam" and "stripe_beam" show.
SpritePtr SparkSprite() { return Cached("spark", MakeSpark); }
SpritePtr StripeBeamSprite() { return Cached("beam", MakeBeam); }
SpritePtr FireworkRingSprite() { return Cached("firework_ring", MakeFireworkRing); }
SpritePtr FireworkParticleSprite() { return Cached("firework_particle", MakeFireworkParticle); }
SpritePtr ColorBombBurstSprite() { return Cached("bomb_burst", MakeColorBombBurst); }
SpritePtr ReplaceSparkleSprite() { return Cached("replace", MakeReplaceSparkle); }
SpritePtr CircleExplSprite() { return Cached("circle_expl", MakeCircleExpl); }
SpritePtr TimeBonusSprite() { return Cached("5sec", MakeTimeBonus); }
SpritePtr BoostBombSprite() { return Cached("boost_bomb_effect", MakeBoostBomb); }
SpritePtr ColorChangeSprite() { return Cached("color_change_effect", MakeColorChange); }
SpritePtr IngredientArrowSprite() { return Cached("arrow", MakeArrow); }
SpritePtr StarSprite(bool filled) {
  // The state is part of the key, which keeps the filled and the empty star apart.
  return Cached(filled ? "star/1" : "star/0", [filled] { return MakeStar(filled); });
}
SpritePtr HintGlowSprite() { return Cached("tip", MakeHintGlow); }

}  // namespace bg::Art
