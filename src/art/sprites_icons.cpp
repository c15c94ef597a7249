// Icons: round icon buttons with white glyphs, resource and status icons, boost and goal icons.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/drawings.h"
#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

// Paints the small interface pictures in code and hands them out as sprites. Each public function
// at the end turns its argument into a text key and passes Cached a painter to go with it. A
// painter makes a canvas, turns paths into masks of the canvas's size, shades those masks from
// back to front and gives the result a name through Finish. The Draw functions paint into a canvas
// they are given, so the clock, for instance, serves an icon, a boost and a goal alike.
constexpr float kPi = 3.14159265358979f;

// Palettes here list the middle tone first, then the palest, the darkest and a lighter middle
// tone. Keep that order in new ones, since the colours are told apart by position alone.
const Palette kGold{Rgb(0xFFC22A), Rgb(0xFFF2A0), Rgb(0xA86400), Rgb(0xFFDA60)};
const Palette kSteel{Rgb(0xA8B2BE), Rgb(0xF2F6FA), Rgb(0x4A5462), Rgb(0xC8D0DA)};

// Returns a fresh look by value, so callers can change their copy. Several set its shadow to 0
// when the shape sits on something already painted, where a second shadow would show as a smudge.
CandyLook Plain(float gloss = 0.7f) {
  CandyLook l;
  l.shadow = 0.45f;
  l.gloss = gloss;
  return l;
}

// A white glyph with a dark edge and a drop shadow, as on the round buttons.
void WhiteGlyph(Canvas& c, const Mask& g, Color edge) {
  // The three layers go from back to front. The edge is the glyph grown by 2.2 pixels, so once the
  // glyph covers it only a thin rim remains.
  c.Shadow(g, 1.2f, 0, 2.5f, WithAlpha(Darken(edge, 0.5f), 0.6f));
  c.Fill(Grow(g, 2.2f), Paint(edge));
  // The gradient runs over the glyph's own bounding box, so a small plus and a tall arrow both get
  // the full range from white to pale blue.
  const float top = static_cast<float>(g.box.y0), bottom = static_cast<float>(g.box.y1);
  c.Fill(g, Paint::Linear({0, top}, {0, bottom}, {{0, Color::white()}, {1, Rgb(0xDCE6F4)}}));
}

// ---- Glyphs for the round buttons, drawn in a 96-pixel frame around (48, 44).

Path GlyphFor(UiIcon icon) {
  Path p;
  switch (icon) {
    case UiIcon::Pause:
      p.RoundRect(33, 28, 11, 32, 3.5f);
      p.RoundRect(52, 28, 11, 32, 3.5f);
      break;
    case UiIcon::Close:
      p.Append(StrokePolyline({{35, 31}, {61, 57}}, 10));
      p.Append(StrokePolyline({{61, 31}, {35, 57}}, 10));
      break;
    case UiIcon::Settings: {
      p.Circle(48, 44, 16);
      // Each tooth is built around the origin, turned by a multiple of 45 degrees and then moved
      // to the hub. It spans radius 12 to 24 and so overlaps the hub of radius 16 by 4 pixels,
      // which leaves no gap.
      for (int i = 0; i < 8; ++i)
        p.Append(Path()
                     .RoundRect(-5, -24, 10, 12, 2.5f)
                     .Transformed(Affine::Translate(48, 44) * Affine::Rotate(i * kPi / 4)));
      // Running the circle the opposite way round makes it cut a hole instead of adding to the
      // gear.
      p.Append(Path().Circle(48, 44, 6.5f).Reversed());
      break;
    }
    case UiIcon::Sound:
      p.RoundRect(27, 37, 10, 14, 2);
      p.RoundedPolygon({{36, 37}, {49, 27}, {49, 61}, {36, 51}}, 2);
      // Both sound waves share the centre (50, 44) and open about 49 degrees above and below the
      // horizontal, so they stay parallel.
      p.Append(StrokePolyline(ArcPoints({50, 44}, 8, -0.85f, 0.85f, 10), 4.2f));
      p.Append(StrokePolyline(ArcPoints({50, 44}, 15.5f, -0.85f, 0.85f, 14), 4.2f));
      break;
    case UiIcon::Music:
      p.Append(Path().Ellipse(0, 0, 7.5f, 5.8f).Transformed(Affine::Translate(37.5f, 58) * Affine::Rotate(-0.35f)));
      p.Append(Path().Ellipse(0, 0, 7.5f, 5.8f).Transformed(Affine::Translate(59.5f, 54) * Affine::Rotate(-0.35f)));
      p.RoundRect(42, 28, 4.5f, 30, 1.5f);
      p.RoundRect(64, 24, 4.5f, 30, 1.5f);
      // The beam reaches from the left stem's outer side at 42 to the right stem's at 64 + 4.5 =
      // 68.5. Moving a stem means moving the beam's ends too.
      p.Polygon({{42, 27}, {68.5f, 22}, {68.5f, 30}, {42, 35}});
      break;
    case UiIcon::Play: p.RoundedPolygon({{38, 27}, {65, 44}, {38, 61}}, 4); break;
    case UiIcon::Back: p.Append(StrokePolyline({{57, 28}, {39, 44}, {57, 60}}, 11)); break;
    case UiIcon::Info:
      p.Circle(48, 28, 5.5f);
      p.RoundRect(43, 38, 10, 25, 4);
      break;
    case UiIcon::Video:
      p.RoundRect(26, 33, 31, 23, 5);
      p.RoundedPolygon({{56, 44}, {70, 34}, {70, 55}}, 2.5f);
      break;
    case UiIcon::Forward: p.Append(StrokePolyline({{39, 28}, {57, 44}, {39, 60}}, 11)); break;
    case UiIcon::Help: {
      // A question mark: the hook over the top, its stem and the dot.
      std::vector<Vector2> hook = ArcPoints({48, 33}, 11, kPi * 1.05f, kPi * 2.25f, 16);
      // The arc stops at the lower right, near (55.8, 40.8). These two points lead the stroke back
      // to the centre line and down, stopping short of the dot.
      hook.push_back({48, 47});
      hook.push_back({48, 50});
      p.Append(StrokePolyline(hook, 8.5f));
      p.Circle(48, 61, 5.5f);
      break;
    }
    case UiIcon::Friends:
      // Two people, the second a step behind the first.
      p.Circle(58, 31, 7.5f);
      p.RoundRect(46, 41, 24, 18, 9);
      // Both people go into one path and so into one mask. No outline parts them where they
      // overlap; the front one is told apart by its larger head and lower place.
      p.Circle(40, 34, 9.5f);
      p.RoundRect(25, 46, 30, 19, 10);
      break;
  }
  return p;
}

// Icons without a case of their own, such as Settings or Help, come out blue, and so will a new
// one until it is listed here.
Tone ToneFor(UiIcon icon) {
  switch (icon) {
    case UiIcon::Close: return RedTone();
    case UiIcon::Play:
    case UiIcon::Video: return GreenTone();
    case UiIcon::Pause:
    case UiIcon::Back:
    case UiIcon::Forward: return OrangeTone();
    default: return BlueTone();
  }
}

SpritePtr MakeIconButton(UiIcon icon) {
  const int S = 96;
  Canvas c(S, S);
  Path lip, face;
  // The lip ends at 48 + 42 = 90 and the face at 44 + 41 = 85, so 5 pixels of lip show below the
  // face. The 3 and 85 passed on below are the face's top and bottom and must follow its circle.
  lip.Circle(48, 48, 42);
  face.Circle(48, 44, 41);
  const Tone t = ToneFor(icon);
  ButtonFace(c, Rasterize(lip, S, S), Rasterize(face, S, S), 3, 85, t);
  WhiteGlyph(c, Rasterize(GlyphFor(icon), S, S), Darken(t.dark, 0.2f));
  // Indexed by the enum's value, so the names must stand in the order of UiIcon and a new icon
  // needs a name at its own place.
  static const char* kNames[] = {"btn_pause", "btn_close", "btn_settings", "btn_sound",   "btn_music", "btn_play",
                                 "btn_back",  "btn_info",  "btn_video",    "btn_forward", "btn_help",  "btn_friends"};
  return Finish(kNames[static_cast<int>(icon)], c);
}

}  // namespace

// ---- Small pictures shared by icons, boosts and goals, drawn into an existing canvas.

void Kit::DrawClock(Canvas& c, Vector2 at, float r) {
  Path rim;
  rim.Circle(at.x, at.y, r);
  const Mask rm = Rasterize(rim, c.width(), c.height());
  const Palette blue{Rgb(0x2E8CFF), Rgb(0xA6DAFF), Rgb(0x0C3896), Rgb(0x5CB6FF)};
  Candy(c, rm, blue, 2 * r, Plain(0.5f));
  Path face;
  face.Circle(at.x, at.y, r * 0.76f);
  const Mask fm = Rasterize(face, c.width(), c.height());
  c.Fill(Grow(fm, 1.0f), Paint(Rgb(0x0C3070)));
  c.Fill(fm, Paint::Radial({at.x - r * 0.2f, at.y - r * 0.25f}, r, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD8E4F2)}}));
  Path ticks;
  for (int i = 0; i < 12; ++i) {
    const float a = 2 * kPi * i / 12;
    // The quarter marks (i = 0, 3, 6, 9) start at half the radius and the others at 0.58 of it;
    // both kinds end at 0.66.
    const float len = (i % 3 == 0) ? 0.16f : 0.08f;
    // Swapping sine and cosine and negating the second starts the count at the top and goes
    // clockwise: i = 3 gives (1, 0), the right side.
    const Vector2 d{Mathf::Sin(a), -Mathf::Cos(a)};
    ticks.Append(StrokePolyline({at + d * (r * (0.66f - len)), at + d * (r * 0.66f)}, i % 3 == 0 ? 2.2f : 1.4f));
  }
  c.FillPath(ticks, Paint(Rgb(0x2A3A5A)));
  Path hands = StrokePolyline({at, at + Vector2(0, -r * 0.5f)}, r * 0.11f);
  hands.Append(StrokePolyline({at, at + Vector2(r * 0.36f, r * 0.12f)}, r * 0.11f));
  c.FillPath(hands, Paint(Rgb(0x1A2A4A)));
  // The hub goes on after the hands to hide their joint, and the gloss comes last so that it lies
  // over the whole dial like glass.
  c.FillDisc(at, r * 0.09f, Paint(Rgb(0xF23A4C)));
  Gloss(c, fm, 2 * r * 0.76f, 0.5f);
}

void Kit::DrawPadlock(Canvas& c, Vector2 at, float s) {
  // `s` is the lock's body width.
  Path shackle = StrokePolyline(ArcPoints({at.x, at.y - s * 0.2f}, s * 0.3f, kPi, 2 * kPi, 14), s * 0.15f);
  // The straight legs end 0.05 s below `at` while the body begins 0.05 s above it. That overlap
  // hides the leg ends behind the body.
  shackle.Append(StrokePolyline({{at.x - s * 0.3f, at.y - s * 0.2f}, {at.x - s * 0.3f, at.y + s * 0.05f}}, s * 0.15f));
  shackle.Append(StrokePolyline({{at.x + s * 0.3f, at.y - s * 0.2f}, {at.x + s * 0.3f, at.y + s * 0.05f}}, s * 0.15f));
  Path body;
  body.RoundRect(at.x - s * 0.5f, at.y - s * 0.05f, s, s * 0.75f, s * 0.16f);
  const Mask sm = Rasterize(shackle, c.width(), c.height());
  const Mask bm = Rasterize(body, c.width(), c.height());
  // One shadow is cast for shackle and body together. The body's own is switched off below, as it
  // would fall on the shackle painted before it.
  c.Shadow(Union(sm, bm), 1.5f, 0, 2, Color(0, 0, 0, 0.45f));
  c.Fill(Grow(sm, 1.4f), Paint(Rgb(0x2A2E36)));
  c.Fill(sm, Paint::Linear({0, at.y - s * 0.55f}, {0, at.y}, {{0, Rgb(0xF4F6FA)}, {1, Rgb(0x7A808A)}}));
  CandyLook l = Plain(0.6f);
  l.shadow = 0;
  Candy(c, bm, kGold, s, l);
  Path hole;
  hole.Circle(at.x, at.y + s * 0.25f, s * 0.1f);
  hole.RoundRect(at.x - s * 0.045f, at.y + s * 0.25f, s * 0.09f, s * 0.22f, s * 0.03f);
  c.FillPath(hole, Paint(Rgb(0x5A3000)));
}

void Kit::DrawStar(Canvas& c, Vector2 at, float r) {
  // The inner radius is 0.49 of the outer one, more than the 0.38 or so of a star drawn with five
  // straight lines, which makes the points plump.
  const Mask m = Rasterize(Path().RoundedPolygon(StarPoints(at, r, r * 0.49f, 5, 0), r * 0.1f), c.width(), c.height());
  Candy(c, m, kGold, 2 * r, Plain(0.8f));
}

void Kit::DrawSprite(Canvas& c, const SpritePtr& s, Vector2 centre, float scale) {
  // The sprite must not be null and must have an image, as both are dereferenced here. Half the
  // scaled size is then taken off the centre to find the upper left corner.
  const Image& im = *s->image();
  c.DrawImage(im, centre.x - im.width * scale * 0.5f, centre.y - im.height * scale * 0.5f, scale);
}

namespace {

SpritePtr MakeIcon(Icon icon) {
  // The off mark is laid over a round button and so shares its 96-pixel frame. The other icons use
  // 64, and their fixed coordinates below hold for that size alone.
  const int S = icon == Icon::OffMark ? 96 : 64;
  Canvas c(S, S);
  const Vector2 mid{S * 0.5f, S * 0.5f};
  switch (icon) {
    case Icon::Heart: {
      Path h;
      h.MoveTo(32, 56);
      // The right half mirrors the left about x = 32, each x becoming 64 - x, so a change to one
      // control point needs the same change on its partner.
      h.CubicTo(13, 43, 4, 31, 7, 20);
      h.CubicTo(10, 9, 25, 6, 32, 17);
      h.CubicTo(39, 6, 54, 9, 57, 20);
      h.CubicTo(60, 31, 51, 43, 32, 56);
      h.Close();
      const Palette red{Rgb(0xF0263E), Rgb(0xFF9AA8), Rgb(0x7A0818), Rgb(0xFF5A6E)};
      Candy(c, Rasterize(h, S, S), red, 52, Plain(0.85f));
      break;
    }
    case Icon::Gem: {
      const std::vector<Vector2> outline{{12, 24}, {21, 11}, {43, 11}, {52, 24}, {32, 55}};
      const Mask m = Rasterize(Path().RoundedPolygon(outline, 2), S, S);
      const Palette cyan{Rgb(0x20C8E8), Rgb(0xC8F8FF), Rgb(0x085A9A), Rgb(0x70E8FF)};
      c.Shadow(m, 1.5f, 0, 2.5f, Color(0, 0, 0.1f, 0.45f));
      c.Fill(Grow(m, 1.5f), Paint(Darken(cyan.dark, 0.5f)));
      c.Fill(m, Paint::Linear({12, 11}, {52, 55}, {{0, cyan.light}, {0.5f, cyan.base}, {1, cyan.dark}}));
      // Facets: the crown's table and the pavilion's slopes.
      const std::vector<std::vector<Vector2>> facets{
          {{21, 11}, {43, 11}, {38, 24}, {26, 24}}, {{12, 24}, {21, 11}, {26, 24}}, {{43, 11}, {52, 24}, {38, 24}},
          {{12, 24}, {26, 24}, {32, 55}},           {{26, 24}, {38, 24}, {32, 55}}, {{38, 24}, {52, 24}, {32, 55}}};
      // One value per facet, in the same order. A positive one lightens with white, a negative one
      // lays the dark colour on: -0.35 means dark at 35 percent.
      const float shade[] = {0.55f, 0.3f, -0.2f, 0.15f, 0.4f, -0.35f};
      for (size_t i = 0; i < facets.size(); ++i) {
        // Facets have sharp corners while the gem's are rounded, so each is cut to the gem's mask
        // to keep it from spilling over the outline.
        const Mask f = Multiply(Rasterize(Path().Polygon(facets[i]), S, S), m);
        if (shade[i] > 0)
          c.Fill(f, Paint(Color::white()), shade[i], Blend::Screen);
        else
          c.Fill(f, Paint(cyan.dark), -shade[i]);
      }
      Twinkle(c, {22, 17}, 9, 0.9f);
      break;
    }
    case Icon::Lock: DrawPadlock(c, {mid.x, mid.y + 2}, 36); break;
    case Icon::Star: DrawStar(c, {mid.x, mid.y + 2}, 28); break;
    case Icon::Clock: DrawClock(c, mid, 27); break;
    case Icon::Check: {
      const Mask m = Rasterize(StrokePolyline({{14, 33}, {26, 46}, {50, 18}}, 11), S, S);
      Candy(c, m, PiecePalette(3), 40, Plain(0.6f));
      break;
    }
    case Icon::Cross: {
      Path x = StrokePolyline({{17, 17}, {47, 47}}, 11);
      x.Append(StrokePolyline({{47, 17}, {17, 47}}, 11));
      const Palette red{Rgb(0xF0263E), Rgb(0xFF9AA8), Rgb(0x7A0818), Rgb(0xFF5A6E)};
      Candy(c, Rasterize(x, S, S), red, 40, Plain(0.6f));
      break;
    }
    case Icon::Plus: {
      const Mask disc = Rasterize(Path().Circle(32, 32, 27), S, S);
      Candy(c, disc, PiecePalette(3), 54, Plain(0.7f));
      WhiteGlyph(c, Rasterize(GlyphPlus({32, 31}, 13, 9), S, S), Rgb(0x145214));
      break;
    }
    case Icon::OffMark: {
      // Laid over a round sound or music button when it is switched off.
      const Mask bar = Rasterize(StrokePolyline({{22, 22}, {74, 74}}, 12), S, S);
      // The shadow lies under the white border, which is 3 pixels wider than the bar. The red
      // bar's own shadow is off because it would darken that border.
      c.Shadow(bar, 1.5f, 0, 2, Color(0, 0, 0, 0.5f));
      c.Fill(Grow(bar, 3.0f), Paint(Color::white()));
      const Palette red{Rgb(0xF0263E), Rgb(0xFF9AA8), Rgb(0x7A0818), Rgb(0xFF5A6E)};
      CandyLook l = Plain(0.5f);
      l.shadow = 0;
      Candy(c, bar, red, 30, l);
      break;
    }
    case Icon::Coin: {
      const Mask disc = Rasterize(Path().Circle(32, 32, 27), S, S);
      Candy(c, disc, kGold, 54, Plain(0.7f));
      const Mask inner = Rasterize(Path().Circle(32, 32, 20), S, S);
      // Taking the disc away from its grown copy leaves a ring 1.5 pixels wide, from radius 20 to
      // 21.5.
      c.Fill(Subtract(Grow(inner, 1.5f), inner), Paint(kGold.dark), 0.6f);
      const Mask star = Rasterize(Path().RoundedPolygon(StarPoints({32, 33}, 12, 5.5f, 5, 0), 1.5f), S, S);
      // A dark copy 1.2 pixels lower shows beneath the light star and makes it look raised.
      c.Fill(Shift(star, 0, 1.2f), Paint(kGold.dark), 0.7f);
      c.Fill(star, Paint(kGold.light));
      break;
    }
  }
  // Indexed by the enum's value, so this list must keep the order of Icon.
  static const char* kNames[] = {"icon_heart", "icon_gem",   "icon_lock", "icon_star", "icon_clock",
                                 "icon_check", "icon_cross", "icon_plus", "icon_off",  "icon_coin"};
  return Finish(kNames[static_cast<int>(icon)], c);
}

// ---- Boosts: a violet badge with a gold rim carrying the boost's picture.

Canvas MakeBadge(int S) {
  Canvas c(S, S);
  const Vector2 mid{S * 0.5f, S * 0.5f};
  const Mask rim = Rasterize(Path().Circle(mid.x, mid.y, S * 0.46f), S, S);
  Candy(c, rim, kGold, S * 0.92f, Plain(0.4f));
  const Mask face = Rasterize(Path().Circle(mid.x, mid.y, S * 0.4f), S, S);
  c.Fill(Grow(face, 1.2f), Paint(kGold.dark));
  c.Fill(face, Paint::Radial({mid.x - S * 0.1f, mid.y - S * 0.14f}, S * 0.5f,
                             {{0, Rgb(0x9A5AE0)}, {0.6f, Rgb(0x5A2A9A)}, {1, Rgb(0x2E1060)}}));
  // What remains of the face after removing a copy moved 3 pixels down is a thin crescent along
  // its top, which reads as the rim's shadow.
  c.Fill(Subtract(face, Shift(face, 0, 3)), Paint(Color(0, 0, 0, 1)), 0.35f);
  return c;
}

// Every boost shares one badge.
const Canvas& Badge() {
  // Painted on the first call and kept from then on. MakeBoost takes a copy before it draws, so
  // one boost's picture never ends up on another's badge.
  static const Canvas badge = MakeBadge(96);
  return badge;
}

}  // namespace

void Kit::DrawBomb(Canvas& c, Vector2 at, float r) {
  const int w = c.width(), h = c.height();
  const Mask ball = Rasterize(Path().Circle(at.x, at.y, r), w, h);
  const Palette black{Rgb(0x3A4050), Rgb(0x9AA4B8), Rgb(0x0A0C12), Rgb(0x5A6478)};
  Candy(c, ball, black, 2 * r, Plain(0.8f));
  // The fuse cap and the fuse with its spark.
  const Vector2 capAt = at + Vector2(r * 0.55f, -r * 0.72f);
  // The cap is turned while still at the origin and moved afterwards. The tilt of 0.6 radians
  // roughly matches the direction from the ball's centre to the cap, so it seems to stand on the
  // surface.
  const Mask cap = Rasterize(Path()
                                 .RoundRect(-r * 0.22f, -r * 0.18f, r * 0.44f, r * 0.36f, 2)
                                 .Transformed(Affine::Translate(capAt.x, capAt.y) * Affine::Rotate(0.6f)),
                             w, h);
  CandyLook l = Plain(0.4f);
  l.shadow = 0;
  Candy(c, cap, kSteel, r * 0.5f, l);
  // The fuse ends 1.25 r right of and 0.97 r above the ball's centre, and the spark sits there.
  // With r = 24 that is 30 and 23 pixels, so callers must leave room on that side.
  const std::vector<Vector2> fuse = QuadPoints(capAt + Vector2(r * 0.1f, -r * 0.12f),
                                               capAt + Vector2(r * 0.45f, -r * 0.55f),
                                               capAt + Vector2(r * 0.7f, -r * 0.25f), 10);
  c.Fill(Rasterize(StrokePolyline(fuse, r * 0.12f), w, h), Paint(Rgb(0xC8A070)));
  Twinkle(c, fuse.back(), r * 0.55f, 1.0f, Rgb(0xFFB030));
}

void Kit::DrawHand(Canvas& c, Vector2 at, float s) {
  // A white glove pointing up; `s` is its height.
  const int w = c.width(), h = c.height();
  // The glove is drawn in a frame 60 units high around (30, 30). Read from right to left, this
  // moves that centre to the origin, scales it to height `s` and puts it at `at`.
  const Affine m = Affine::Translate(at.x, at.y) * Affine::Scale(s / 60.0f) * Affine::Translate(-30, -30);
  Path glove;
  glove.RoundRect(14, 0, 11, 34, 5.5f);  // the pointing finger
  glove.RoundRect(12, 24, 32, 26, 10);   // the palm
  glove.Circle(31, 28, 6);               // folded fingers
  glove.Circle(39, 30, 5.5f);
  glove.Circle(44, 36, 5);
  glove.Append(Path().RoundRect(-4, -5, 18, 10, 5).Transformed(Affine::Translate(12, 38) * Affine::Rotate(-0.7f)));
  const Mask gm = Rasterize(glove.Transformed(m), w, h);
  const Palette white{Rgb(0xF4F6FA), Rgb(0xFFFFFF), Rgb(0x8A96AA), Rgb(0xFFFFFF)};
  Candy(c, gm, white, s, Plain(0.3f));
  // Lines between the folded fingers.
  for (const auto& seg : {std::vector<Vector2>{{26, 26}, {28, 33}}, std::vector<Vector2>{{35, 27}, {37, 34}}}) {
    std::vector<Vector2> pts;
    // The lines are given in the glove's own frame, so their points need the same transform. The
    // stroke's width does not pass through it and is scaled by `s` separately.
    for (const Vector2& q : seg) pts.push_back(m.Apply(q));
    c.Fill(Multiply(Rasterize(StrokePolyline(pts, s * 0.03f), w, h), gm), Paint(white.dark), 0.8f);
  }
  // The cuff starts at 48 and the palm ends at 50, so the cuff must be painted after the glove to
  // cover the palm's lower edge.
  const Mask cuff = Rasterize(Path().RoundRect(14, 48, 28, 11, 4).Transformed(m), w, h);
  const Palette red{Rgb(0xF0263E), Rgb(0xFF9AA8), Rgb(0x7A0818), Rgb(0xFF5A6E)};
  CandyLook l = Plain(0.5f);
  l.shadow = 0;
  Candy(c, cuff, red, s * 0.4f, l);
}

void Kit::DrawWand(Canvas& c, Vector2 from, Vector2 to, float thick) {
  const int w = c.width(), h = c.height();
  const Mask stick = Rasterize(StrokePolyline({from, to}, thick), w, h);
  const Palette dark{Rgb(0x3A2A50), Rgb(0x8A78A8), Rgb(0x100818), Rgb(0x5A4A78)};
  Candy(c, stick, dark, thick * 4, Plain(0.5f));
  const Vector2 tipStart = from + (to - from) * 0.78f;
  c.Fill(Rasterize(StrokePolyline({tipStart, to}, thick), w, h), Paint(Color::white()));
  // A rainbow star at the tip.
  const float r = thick * 2.2f;
  const Mask star = Rasterize(Path().RoundedPolygon(StarPoints(to, r, r * 0.47f, 5, 0.2f), r * 0.1f), w, h);
  c.Fill(Grow(star, 1.4f), Paint(Rgb(0x3A1050)));
  // The hue comes from the pixel's angle around the tip. It runs from -0.5 to 0.5, which is one
  // full turn of the colour wheel around the star.
  c.Fill(star, Paint::Custom(
                   [to](float x, float y) { return Hsv(Mathf::Atan2(y - to.y, x - to.x) / (2 * kPi), 0.6f, 1.0f); }));
  PuffyLight(c, star, 2 * r, 1.0f, 0.08f);
  Gloss(c, star, 2 * r, 0.6f);
}

namespace {

SpritePtr MakeBoost(int type) {
  const int S = 96;
  // This copies the shared badge; binding a reference instead would not allow painting on it.
  Canvas c = Badge();
  const Vector2 mid{S * 0.5f, S * 0.5f};
  switch (type) {
    case 0: {  // extra moves: "+5"
      Path t = GlyphPlus({mid.x - 14, mid.y}, 9, 7.5f);
      t.Append(GlyphFive({mid.x + 11, mid.y}, 34, 8));
      WhiteGlyph(c, Rasterize(t, S, S), Rgb(0x1C6A1E));
      break;
    }
    case 1: DrawSprite(c, PackageSprite(1), mid, 0.62f); break;
    case 2:
      DrawSprite(c, StripedSprite(4, false), mid + Vector2(-10, 4), 0.5f);
      DrawSprite(c, StripedSprite(0, true), mid + Vector2(11, -6), 0.5f);
      break;
    case 3: {  // extra time: a clock with a plus
      DrawClock(c, mid + Vector2(-2, 3), 25);
      // The small plus disc sits at the clock's upper right and is drawn after it, so it overlaps
      // the rim.
      const Vector2 at = mid + Vector2(20, -19);
      const Mask disc = Rasterize(Path().Circle(at.x, at.y, 12), S, S);
      CandyLook l = Plain(0.6f);
      Candy(c, disc, PiecePalette(3), 24, l);
      WhiteGlyph(c, Rasterize(GlyphPlus(at, 6, 4.5f), S, S), Rgb(0x145214));
      break;
    }
    case 4: DrawBomb(c, mid + Vector2(-4, 6), 24); break;
    case 5: DrawSprite(c, ColorBombSprite(), mid, 0.62f); break;
    case 6: DrawHand(c, mid + Vector2(0, 2), 58); break;
    default:
      DrawWand(c, mid + Vector2(-22, 24), mid + Vector2(14, -12), 7);
      Twinkle(c, mid + Vector2(-16, -16), 8, 1.0f, Rgb(0xFFE080));
      Twinkle(c, mid + Vector2(24, 14), 6, 1.0f, Rgb(0x9AE0FF));
      break;
  }
  static const char* kNames[] = {"boost_extra_moves", "boost_packages",   "boost_stripes", "boost_extra_time",
                                 "boost_bomb",        "boost_color_bomb", "boost_hand",    "boost_random_color"};
  // The clamp keeps the index inside the list only while kBoostKinds is no larger than the eight
  // names above.
  return Finish(kNames[std::clamp(type, 0, kBoostKinds - 1)], c);
}

SpritePtr MakeGoal(int kind) {
  const int S = 64;
  Canvas c(S, S);
  const Vector2 mid{S * 0.5f, S * 0.5f};
  switch (kind) {
    case 0: {  // score: a trophy
      Path cup;
      cup.MoveTo(15, 10);
      cup.LineTo(49, 10);
      cup.CubicTo(49, 30, 42, 39, 32, 41);
      cup.CubicTo(22, 39, 15, 30, 15, 10);
      cup.Close();
      // The handles are half circles centred on x = 15 and x = 49, the cup's sides at the brim.
      // The first bulges to the left and the second to the right.
      cup.Append(StrokePolyline(ArcPoints({15, 19}, 8, kPi * 0.5f, kPi * 1.5f, 12), 4));
      cup.Append(StrokePolyline(ArcPoints({49, 19}, 8, -kPi * 0.5f, kPi * 0.5f, 12), 4));
      // Stem and foot overlap their neighbours by a few pixels (the cup ends at 41, the stem runs
      // from 38 to 48, the foot starts at 47), so the trophy is one unbroken shape.
      cup.RoundRect(28.5f, 38, 7, 10, 1);
      cup.RoundRect(19, 47, 26, 9, 3);
      Candy(c, Rasterize(cup, S, S), kGold, 48, Plain(0.8f));
      const Mask star = Rasterize(Path().RoundedPolygon(StarPoints({32, 22}, 8, 3.6f, 5, 0), 1), S, S);
      c.Fill(star, Paint(kGold.light));
      break;
    }
    case 1:  // collect: a handful of pieces
      DrawSprite(c, PieceSprite(4), {20, 40}, 0.3f);
      DrawSprite(c, PieceSprite(0), {44, 40}, 0.3f);
      DrawSprite(c, PieceSprite(2), {32, 20}, 0.3f);
      break;
    case 2:  // ingredients
      DrawSprite(c, IngredientSprite(1), {42, 36}, 0.4f);
      DrawSprite(c, IngredientSprite(0), {24, 32}, 0.42f);
      break;
    case 3:  // jelly
      DrawSprite(c, JellySprite(2), mid, 0.62f);
      Twinkle(c, {20, 20}, 8, 0.9f);
      break;
    default:  // a time limit
      DrawClock(c, mid, 27);
      break;
  }
  static const char* kNames[] = {"goal_score", "goal_collect", "goal_ingredients", "goal_jelly", "goal_time"};
  return Finish(kNames[std::clamp(kind, 0, kGoalKinds - 1)], c);
}

}  // namespace

SpritePtr IconButtonSprite(UiIcon icon) {
  return Cached("iconbutton/" + std::to_string(static_cast<int>(icon)), [icon] { return MakeIconButton(icon); });
}

SpritePtr IconSprite(Icon icon) {
  return Cached("icon/" + std::to_string(static_cast<int>(icon)), [icon] { return MakeIcon(icon); });
}

SpritePtr BoostIconSprite(int boostType) {
  // Clamping comes before the key is built, so values out of range share the entry of the nearest
  // valid one: -1 gives "boost/0".
  boostType = std::clamp(boostType, 0, kBoostKinds - 1);
  return Cached("boost/" + std::to_string(boostType), [boostType] { return MakeBoost(boostType); });
}

SpritePtr GoalIconSprite(int kind) {
  // As with the boosts, the clamped kind goes into both the key and the painter, which keeps the
  // two in step.
  kind = std::clamp(kind, 0, kGoalKinds - 1);
  return Cached("goal/" + std::to_string(kind), [kind] { return MakeGoal(kind); });
}

}  // namespace bg::Art
