// Pieces: the six sweets, their blink glints, striped and wrapped forms, the colour bomb and the
// two ingredients.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int S = kPiecePixels;
constexpr float kCx = S * 0.5f;
constexpr float kCy = S * 0.5f - 1.5f;  // a little high, leaving room for the shadow
constexpr float kR = 55.0f;             // half size of the square a silhouette fills
// Full width of a silhouette, 110 pixels, handed to the lighting helpers as the scale of the
// shape. A smaller part passes a fraction of it: the wrapped sweet is drawn at 0.64 of kR and so
// passes kSize * 0.64.
constexpr float kSize = 2 * kR;

// Keeps a colour inside 0..kPieceColors - 1, which RecipeFor relies on when it indexes its array.
// The public sprite functions clamp before they build a cache key, so -3 and 0 share one entry.
// BuildRecipe's call of PieceShape with -1 must not pass through here, or it would get colour 0's
// outline instead of the cap.
int Clamp(int color) { return std::clamp(color, 0, kPieceColors - 1); }

// Details painted on a piece's body before it is lit, so they share its relief.
void BodyDetails(Canvas& c, int color, const Mask& body) {
  // Colours without a case, such as 4, keep their plain gradient. Colour 0 doesn't come here,
  // since BuildRecipe paints the berry in its own branch. fillClipped multiplies a path's coverage
  // by the body mask, so strokes that reach past the outline are cut off at it.
  const Palette& p = PiecePalette(color);
  auto fillClipped = [&](const Path& path, const Paint& paint, float opacity) {
    c.Fill(Multiply(Rasterize(path, S, S), body), paint, opacity);
  };
  switch (color) {
    case 1: {  // a sunken face on the square, like a pressed caramel
      // The face reaches kR / 2 either side of the centre, well inside the piece, so it is filled
      // without clipping. Growing its blurred mask by 2.5 pixels and subtracting the original
      // leaves a thin light ring. Inside, the gradient runs dark at the top to light at the
      // bottom, the reverse of a bulge lit from above, and that makes it look pressed in.
      Path face;
      face.RoundRect(kCx - kR * 0.5f, kCy - kR * 0.5f, kR, kR, kR * 0.2f);
      const Mask fm = Blur(Rasterize(face, S, S), 2.0f);
      c.Fill(Subtract(Grow(fm, 2.5f), fm), Paint(WithAlpha(p.light, 1)), 0.5f);
      c.Fill(fm, Paint::Linear({0, kCy - kR * 0.5f}, {0, kCy + kR * 0.5f},
                               {{0, WithAlpha(p.dark, 0.25f)}, {1, WithAlpha(p.light, 0.25f)}}));
      break;
    }
    case 2: {  // a raised inner star
      Path inner;
      inner.RoundedPolygon(StarPoints({kCx, kCy + kR * 0.1f}, kR * 0.5f, kR * 0.25f, 5, 0), kR * 0.07f);
      const Mask im = Blur(Rasterize(inner, S, S), 1.5f);
      c.Fill(im, Paint(WithAlpha(p.light, 1)), 0.45f);
      break;
    }
    case 3: {  // veins
      // Maps vein points from a unit-sized upright leaf to canvas pixels. The rightmost factor
      // acts first: turn by 45 degrees, nudge, scale by kR, then move to the centre. Strokes are
      // built after the mapping, so their widths of 3.2 and 2 are in pixels and aren't scaled.
      const Affine leaf =
          Affine::Translate(kCx, kCy) * Affine::Scale(kR) * Affine::Translate(0.02f, 0) * Affine::Rotate(kPi / 4);
      std::vector<Vector2> mid;
      for (const Vector2& q : QuadPoints({0.0f, 0.8f}, {0.06f, 0.0f}, {0.0f, -0.8f}, 10)) mid.push_back(leaf.Apply(q));
      fillClipped(StrokePolyline(mid, 3.2f), Paint(WithAlpha(p.dark, 1)), 0.55f);
      for (int i = 0; i < 4; ++i) {
        // Side veins leave the midrib in pairs at y = 0.45, 0.15, -0.15 and -0.45, and each tip
        // ends 0.3 further towards negative y, so they sweep the same way along the leaf.
        const float y = 0.45f - 0.3f * i;
        for (float side : {-1.0f, 1.0f}) {
          std::vector<Vector2> v;
          for (const Vector2& q : QuadPoints({0.02f, y}, {0.22f * side, y - 0.1f}, {0.42f * side, y - 0.3f}, 6))
            v.push_back(leaf.Apply(q));
          fillClipped(StrokePolyline(v, 2.0f), Paint(WithAlpha(p.dark, 1)), 0.4f);
        }
      }
      break;
    }
    case 5: {  // gem facets: a flat table and six sloping faces
      const std::vector<Vector2> outer = RegularPolygonPoints({kCx, kCy}, kR * 0.98f, 6, 0);
      const std::vector<Vector2> inner = RegularPolygonPoints({kCx, kCy - kR * 0.05f}, kR * 0.52f, 6, 0);
      // Each facet joins one outer edge to the matching inner edge, and the modulo closes the ring
      // at i = 5. The cosine stands in for light from one side, so opposite facets get opposite
      // shades: facet 2 gives about -0.93 and is darkened at opacity 0.26, while facet 5 gives
      // +0.93 and is lightened as much.
      for (int i = 0; i < 6; ++i) {
        Path facet;
        facet.Polygon({outer[i], outer[(i + 1) % 6], inner[(i + 1) % 6], inner[i]});
        const float shade = Mathf::Cos(2 * kPi * (i + 0.5f) / 6 + 0.9f);
        fillClipped(facet, Paint(shade > 0 ? p.light : p.dark), 0.28f * std::fabs(shade));
      }
      Path table;
      table.Polygon(inner);
      fillClipped(table,
                  Paint::Linear({kCx - kR * 0.5f, kCy - kR * 0.5f}, {kCx + kR * 0.5f, kCy + kR * 0.5f},
                                {{0, WithAlpha(p.light, 0.55f)}, {1, WithAlpha(p.base, 0.1f)}}),
                  1);
      break;
    }
    default: break;
  }
}

// Raspberry-like drupelets over the berry's body, smaller towards its rim as the sphere turns away.
void Drupelets(Canvas& c, const Palette& p, Vector2 centre, float radius) {
  // Spacing of a hexagonal grid: odd rows move right by half a step, and rows lie 0.87 of a step
  // apart, close to half the square root of 3. The bit test row & 1 gives 1 for negative odd rows
  // too, where row % 2 would give -1 and shift them the other way.
  const float step = radius * 0.25f;
  for (int row = -5; row <= 5; ++row) {
    for (int col = -5; col <= 5; ++col) {
      const Vector2 at{centre.x + (col + 0.5f * (row & 1)) * step, centre.y + row * step * 0.87f};
      const Vector2 d = (at - centre) / radius;
      const float r2 = d.x * d.x + d.y * d.y;
      // Skips grid points outside the ball or too near its rim. This also keeps the square root
      // below real: with r2 at most 0.86, z is at least about 0.37.
      if (r2 > 0.86f) continue;
      const float z = std::sqrt(1 - r2);
      const float len = std::sqrt(r2);
      // Slightly more than half a step, so neighbouring bumps overlap and leave few gaps between
      // them.
      const float rr = step * 0.58f;
      // Squashed along the radius, the way a bump on a ball is seen near its edge.
      Path bump;
      // The x radius is the one that shrinks, from rr at the centre to about 0.59 rr at the rim.
      // The rotation below then turns that x axis to point away from the centre. At the very
      // centre the direction is undefined, but the bump is round there, so angle 0 does as well as
      // another.
      bump.Ellipse(0, 0, rr * (0.35f + 0.65f * z), rr);
      const float ang = len > 1e-4f ? Mathf::Atan2(d.y, d.x) : 0.0f;
      const Path placed = bump.Transformed(Affine::Translate(at.x, at.y) * Affine::Rotate(ang));
      const Vector2 hot = at + Vector2(-rr * 0.35f, -rr * 0.4f);
      c.FillPath(placed, Paint::Radial(hot, rr * 1.3f,
                                       {{0, WithAlpha(Lighten(p.light, 0.3f), 0.75f)},
                                        {0.45f, WithAlpha(p.base, 0.2f)},
                                        {1, WithAlpha(p.dark, 0.55f)}}));
    }
  }
}

// What every form of one colour shares: the unlit body with its shadow and rim, and the lighting
// and gloss worked out for its shape.
struct Recipe {
  // DrawPiece puts the parts together in a fixed order: base, optional decoration, finish, top.
  // Keeping the finish apart from the base is what lets stripes slip in between and receive the
  // same light as the body.
  Canvas base{S, S};
  Mask silhouette;
  Mask body;  // where stripes and lighting go (the berry's body without its cap)
  Layers finish;
  bool hasTop = false;
  Canvas top{S, S};  // drawn last (the berry's leafy cap)
};

// Builds the parts that don't change between the plain, blinking and striped forms of a colour.
// The shadow comes first, then a dark silhouette grown by 1.6 pixels, then the body over it, so
// that just a thin dark edge stays visible.
Recipe BuildRecipe(int color) {
  Recipe r;
  const Palette& p = PiecePalette(color);
  r.silhouette = Rasterize(PieceShape(color, kCx, kCy, kR), S, S);
  Canvas& c = r.base;
  c.Shadow(r.silhouette, kSize * 0.025f, 0, kSize * 0.035f, Color(0.06f, 0, 0.1f, 0.5f));
  c.Fill(Grow(r.silhouette, 1.6f), Paint(Darken(p.dark, 0.45f)));
  if (color == 0) {
    // The ball sits 5.5 pixels below the piece's centre with a radius of 46.2, so it ends 51.7
    // below the centre but only 40.7 above it. The space left at the top is for the cap.
    const Vector2 centre{kCx, kCy + 0.1f * kR};
    const float radius = 0.84f * kR;
    r.body = Rasterize(Path().Circle(centre.x, centre.y, radius), S, S);
    c.Fill(r.body, Paint::Radial({kCx - kR * 0.24f, kCy - kR * 0.3f}, kR * 1.8f,
                                 {{0, Lerp(p.base, p.light, 0.45f)},
                                  {0.42f, p.base},
                                  {0.85f, Lerp(p.base, p.dark, 0.6f)},
                                  {1.0f, p.dark}}));
    Drupelets(c, p, centre, radius);
    // The cap: pointed sepals and a stalk, lit on their own and laid over the body.
    const Mask capAll = Rasterize(PieceShape(-1, kCx, kCy, kR), S, S);
    // This shadow goes into the base while the cap itself goes into the top canvas. It therefore
    // falls on the berry, and stripes painted later cover it but not the leaves.
    c.Shadow(capAll, 1.5f, 0.5f, 2.0f, WithAlpha(p.dark, 0.7f));
    r.hasTop = true;
    const Palette leaf = PiecePalette(3);
    r.top.Fill(Grow(capAll, 1.2f), Paint(Darken(leaf.dark, 0.45f)));
    // Shadow and outline are zero because both have just been laid by hand, the shadow on the base
    // and the outline in the top canvas.
    CandyLook capLook;
    capLook.shadow = 0;
    capLook.outline = 0;
    capLook.gloss = 0.35f;
    capLook.rimLight = 0;
    capLook.bevel = 0.035f;
    Candy(r.top, capAll, leaf, kSize * 0.55f, capLook);
  } else {
    r.body = r.silhouette;
    c.Fill(r.body, Paint::Radial({kCx - kR * 0.24f, kCy - kR * 0.4f}, kR * 1.85f,
                                 {{0, Lerp(p.base, p.light, 0.55f)},
                                  {0.42f, p.base},
                                  {0.85f, Lerp(p.base, p.dark, 0.6f)},
                                  {1.0f, p.dark}}));
    BodyDetails(c, color, r.body);
  }
  // Lighting, rim light and gloss are worked out from the body mask, so the berry's cap isn't lit
  // a second time. The order in which they are appended is the order of the list that DrawPiece
  // applies. The gem gets a weaker gloss, 0.55 against 0.8.
  r.finish = LightLayers(r.body, kSize, 1.0f);
  for (Layer& l : RimLightLayers(r.body, kSize, p.light, 0.35f)) r.finish.push_back(std::move(l));
  for (Layer& l : GlossLayers(r.body, kSize, color == 5 ? 0.55f : 0.8f)) r.finish.push_back(std::move(l));
  return r;
}

// Builds a colour's recipe on first request and hands out the same one afterwards. The colour must
// already be clamped, as it indexes the array directly. Entries are never reset, so the reference
// stays valid for later calls.
const Recipe& RecipeFor(int color) {
  static std::optional<Recipe> recipes[kPieceColors];
  if (!recipes[color]) recipes[color].emplace(BuildRecipe(color));
  return *recipes[color];
}

// The piece of `color`; `decorate` paints onto the body (stripes) before it is lit.
void DrawPiece(Canvas& c, int color, float sparkle, const std::function<void(const Mask&)>& decorate = nullptr) {
  // The assignment replaces the whole canvas, so whatever was on it before is lost and decorate
  // has to run after it. decorate receives just the body mask; it must hold its own reference to
  // the same canvas to paint on it.
  const Recipe& r = RecipeFor(color);
  c = r.base;
  if (decorate) decorate(r.body);
  Apply(c, r.finish);
  // The cap goes on after the finish, since it carries its own lighting, and it hides the stripes
  // that pass beneath it.
  if (r.hasTop) c.DrawCanvas(r.top, 0, 0);
  if (sparkle > 0) {
    // The blink: the sweet brightens and a glint flares on its shine.
    const Palette& p = PiecePalette(color);
    // Uses the silhouette rather than the body so that the cap brightens with the rest. At sparkle
    // 1 the white is screened on at 0.14 and the glint is given 0.65 kR, about 36 pixels; at 0.55
    // it gets about 28.
    c.Fill(r.silhouette, Paint(Color::white()), 0.14f * sparkle, Blend::Screen);
    Twinkle(c, {kCx - kR * 0.38f, kCy - kR * 0.42f}, kR * (0.35f + 0.3f * sparkle), sparkle, p.light);
  }
}

SpritePtr MakePiece(int color, int frame) {
  // Indexed by frame number, which runs from 1 to 4, so entry 0 is just padding. Frame 1 has no
  // sparkle and is the resting picture.
  static constexpr float kSparkle[5] = {0, 0, 0.55f, 0.8f, 1.0f};
  Canvas c(S, S);
  DrawPiece(c, color, kSparkle[std::clamp(frame, 1, 4)]);
  // The resting frame counts colours from 0 and the blink frames from 1: colour 2 gives "piece_2"
  // at rest and "Color3_3" for frame 3.
  const std::string name = frame <= 1 ? "piece_" + std::to_string(color)
                                      : "Color" + std::to_string(color + 1) + "_" + std::to_string(frame);
  return Finish(name, c);
}

}  // namespace

SpritePtr PieceSprite(int color) {
  color = Clamp(color);
  // The key has to name every input that changes the picture, or two different sprites would share
  // one entry. The colour is captured by value after clamping, so the key and the drawing agree.
  return Cached("piece/" + std::to_string(color), [color] { return MakePiece(color, 1); });
}

SpritePtr PieceBlinkFrame(int color, int frame) {
  color = Clamp(color);
  frame = std::clamp(frame, 1, 4);
  // The resting frame is the ordinary piece, so it shares that cache entry instead of being drawn
  // again under a blink key.
  if (frame == 1) return PieceSprite(color);
  return Cached("blink/" + std::to_string(color) + "/" + std::to_string(frame),
                [color, frame] { return MakePiece(color, frame); });
}

SpritePtr StripedSprite(int color, bool horizontal) {
  color = Clamp(color);
  return Cached("striped/" + std::to_string(color) + (horizontal ? "/h" : "/v"), [color, horizontal] {
    Canvas c(S, S);
    // The lambda captures c by reference, the same canvas DrawPiece fills with the base just
    // before calling it. Painting the stripes ahead of the DrawPiece call would lose them.
    DrawPiece(c, color, 0, [&](const Mask& body) {
      // Three bold sugar stripes, with a darker edge so they read on the light colours too.
      Path stripes;
      // Stripes are 13 pixels wide with centres 25 apart, leaving gaps of 12. Their length of 2.4
      // kR is more than the piece's width, so they run past the outline and the body mask trims
      // their ends.
      const float half = 6.5f;
      for (int i = -1; i <= 1; ++i) {
        const float o = i * 25.0f;
        if (horizontal)
          stripes.RoundRect(kCx - kR * 1.2f, kCy + o - half, kR * 2.4f, 2 * half, 2);
        else
          stripes.RoundRect(kCx + o - half, kCy - kR * 1.2f, 2 * half, kR * 2.4f, 2);
      }
      const Mask sm = Multiply(Rasterize(stripes, S, S), body);
      const Palette& p = PiecePalette(color);
      // Growing the stripes pushes them back over the body's edge, so they are clipped a second
      // time. The pale fill that follows covers the middle and leaves a 1.6 pixel dark border.
      c.Fill(Multiply(Grow(sm, 1.6f), body), Paint(Darken(p.dark, 0.2f)), 0.7f);
      c.Fill(sm, Paint(Color(1.0f, 0.98f, 0.95f, 1)), 0.95f);
    });
    return Finish(std::string("striped_") + std::to_string(color) + (horizontal ? "_h" : "_v"), c);
  });
}

SpritePtr PackageSprite(int color) {
  color = Clamp(color);
  return Cached("package/" + std::to_string(color), [color] {
    Canvas c(S, S);
    const Palette& p = PiecePalette(color);
    // The wrapper's twisted ends fan out left and right behind the sweet.
    Path ends;
    // Builds one fan for each side, narrow at the sweet and wide at the outer end. Outer points 1
    // and 3 are pulled 4.4 pixels back towards the centre, which gives the edge its zigzag.
    for (float side : {-1.0f, 1.0f}) {
      std::vector<Vector2> fan;
      const float x0 = kCx + side * kR * 0.5f, x1 = kCx + side * kR * 1.02f;
      fan.push_back({x0, kCy - kR * 0.16f});
      for (int i = 0; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4;
        const float y = kCy - kR * 0.58f + t * kR * 1.16f;
        const float bulge = (i % 2 == 0) ? 0 : -side * kR * 0.08f;
        fan.push_back({x1 + bulge, y});
      }
      fan.push_back({x0, kCy + kR * 0.16f});
      ends.RoundedPolygon(fan, 5);
    }
    const Mask em = Rasterize(ends, S, S);
    const Path sweet = PieceShape(color, kCx, kCy, kR * 0.64f);
    const Mask sm = Rasterize(sweet, S, S);
    // Shadow and outline are made from the joined mask, so no shadow edge or dark line shows where
    // the wrapper meets the sweet. The sweet gets its own outline later, over the finished
    // wrapper.
    const Mask all = Union(em, sm);
    c.Shadow(all, 3, 0, 4, Color(0.06f, 0, 0.1f, 0.5f));
    c.Fill(Grow(all, 1.6f), Paint(Darken(p.dark, 0.45f)));
    // Wrapper: lighter, glassy, with pleats.
    c.Fill(em, Paint::Linear({0, kCy - kR * 0.6f}, {0, kCy + kR * 0.6f},
                             {{0, Lerp(p.light, p.base, 0.2f)}, {0.5f, p.base}, {1, Lerp(p.base, p.dark, 0.5f)}}));
    Path folds, creases;
    for (float side : {-1.0f, 1.0f}) {
      for (int i = -1; i <= 1; ++i) {
        const Vector2 a{kCx + side * kR * 0.56f, kCy + i * kR * 0.05f};
        const Vector2 b{kCx + side * kR * 0.98f, kCy + i * kR * 0.36f};
        folds.Append(StrokePolyline({a, b}, 2.2f));
        creases.Append(StrokePolyline({a + Vector2(0, 2.2f), b + Vector2(0, 2.2f)}, 1.6f));
      }
    }
    c.Fill(Multiply(Rasterize(folds, S, S), em), Paint(p.dark), 0.45f);
    c.Fill(Multiply(Rasterize(creases, S, S), em), Paint(Color::white()), 0.35f);
    PuffyLight(c, em, kSize * 0.5f, 0.8f, 0.06f);
    // Pinches where the wrapper twists.
    for (float side : {-1.0f, 1.0f}) {
      Path knot;
      knot.Ellipse(kCx + side * kR * 0.56f, kCy, kR * 0.09f, kR * 0.2f);
      const Mask km = Rasterize(knot, S, S);
      c.Fill(Grow(km, 1.2f), Paint(Darken(p.dark, 0.4f)));
      c.Fill(km, Paint::Linear({0, kCy - kR * 0.2f}, {0, kCy + kR * 0.2f}, {{0, p.light}, {1, p.dark}}));
    }
    // The sweet itself keeps its colour's shape.
    c.Fill(Grow(sm, 1.6f), Paint(Darken(p.dark, 0.45f)));
    // The sweet's shadow and outline are already on the canvas, so Candy is told to leave them
    // out.
    CandyLook look;
    look.shadow = 0;
    look.outline = 0;
    Candy(c, sm, p, kSize * 0.64f, look);
    // A cellophane sheen over the whole.
    c.Fill(all,
           Paint::Linear({kCx - kR, kCy - kR}, {kCx + kR, kCy + kR},
                         {{0, WithAlpha(Color::white(), 0.28f)},
                          {0.35f, WithAlpha(Color::white(), 0)},
                          {0.6f, WithAlpha(Color::white(), 0)},
                          {0.75f, WithAlpha(Color::white(), 0.12f)},
                          {1, WithAlpha(Color::white(), 0)}}),
           1, Blend::Screen);
    return Finish("package_" + std::to_string(color), c);
  });
}

SpritePtr ColorBombSprite() {
  return Cached("colorbomb", [] {
    Canvas c(S, S);
    const float r = kR * 0.88f;
    Path ball;
    ball.Circle(kCx, kCy, r);
    const Mask m = Rasterize(ball, S, S);
    const Palette choc{Kit::Rgb(0x5A3422), Kit::Rgb(0xA06A4C), Kit::Rgb(0x1E0C08), Kit::Rgb(0x8A5A40)};
    c.Shadow(m, 3, 0, 4, Color(0.06f, 0, 0.1f, 0.55f));
    c.Fill(Grow(m, 1.6f), Paint(Kit::Rgb(0x120604)));
    c.Fill(m, Paint::Radial({kCx - r * 0.35f, kCy - r * 0.4f}, r * 1.8f,
                            {{0, choc.light}, {0.35f, choc.base}, {0.8f, choc.dark}, {1, choc.dark}}));
    // Cocoa speckles.
    Rng rng(555);
    // One generator with a fixed seed feeds both the speckles and the sprinkles below, so the bomb
    // looks the same on each build. Changing the number of speckles, or the draws made for one,
    // also moves the sprinkles.
    for (int i = 0; i < 70; ++i) {
      // The square root spreads dots evenly by area: a draw of 0.25 gives half the maximum
      // distance, so a quarter of the dots fall in the inner quarter of the disc. With r at 48.4,
      // a dot reaches at most about 46 pixels from the centre, which is why none needs clipping.
      const float a = rng.Uniform(0, 2 * kPi), d = std::sqrt(rng.Uniform()) * r * 0.92f;
      Path dot;
      dot.Circle(kCx + Mathf::Cos(a) * d, kCy + Mathf::Sin(a) * d, rng.Uniform(0.6f, 1.5f));
      c.FillPath(dot, Paint(i % 3 ? Kit::Rgb(0x2A140C) : Kit::Rgb(0xB88462)), 0.6f);
    }
    // Rainbow sprinkles lie on the sphere, so those near the rim are seen edge-on.
    const Color sprinkles[] = {PiecePalette(0).base, PiecePalette(1).base, PiecePalette(2).base, PiecePalette(3).base,
                               PiecePalette(4).base, PiecePalette(5).base, Kit::Rgb(0xFFFFFF),   Kit::Rgb(0xFF8AD0)};
    for (int i = 0; i < 46; ++i) {
      float x, y, z;
      // Redraws until the point falls within the allowed disc, which gives an even spread over it.
      // The 0.8 limit keeps sprinkles off the extreme rim and z at 0.45 or more.
      do {
        x = rng.Uniform(-1, 1);
        y = rng.Uniform(-1, 1);
      } while (x * x + y * y > 0.8f);
      z = std::sqrt(1 - x * x - y * y);
      // A random direction in the tangent plane.
      const float ang = rng.Uniform(0, kPi);
      // (-y, x, 0) is at right angles to the normal but shrinks to nothing at the middle of the
      // ball, so a fixed axis replaces it there and the division below can't be by zero. t2 is the
      // cross product of n and t1. Half a turn of angles is enough, because a sprinkle looks the
      // same from either end.
      Vector3 t1 = std::fabs(z) < 0.99f ? Vector3(-y, x, 0) : Vector3(1, 0, 0);
      t1 = t1 / t1.magnitude();
      const Vector3 n{x, y, z};
      const Vector3 t2{n.y * t1.z - n.z * t1.y, n.z * t1.x - n.x * t1.z, n.x * t1.y - n.y * t1.x};
      const Vector3 dir = t1 * Mathf::Cos(ang) + t2 * Mathf::Sin(ang);
      const float len = 0.1f;
      const Vector3 a3 = n - dir * len, b3 = n + dir * len;
      // Dropping z projects the sprinkle onto the canvas. One in the middle is about 9.7 pixels
      // from end to end; one at the 0.8 limit that points at the rim shrinks to about 4.3.
      const Vector2 a{kCx + a3.x * r, kCy + a3.y * r}, b{kCx + b3.x * r, kCy + b3.y * r};
      const Color col = sprinkles[i % 8];
      const Mask sp = Multiply(Rasterize(StrokePolyline({a, b}, 4.0f), S, S), m);
      c.Fill(Shift(sp, 0.6f, 1.0f), Paint(Kit::Rgb(0x140804)), 0.6f);
      c.Fill(sp, Paint(col));
      c.Fill(Multiply(Rasterize(StrokePolyline({a + Vector2(-0.6f, -0.9f), b + Vector2(-0.6f, -0.9f)}, 1.4f), S, S),
                      sp),
             Paint(Color::white()), 0.6f, Blend::Screen);
    }
    // Comes after speckles and sprinkles so that they take the ball's shading and shine as well.
    PuffyLight(c, m, kSize, 0.9f, 0.1f);
    Gloss(c, m, kSize, 0.85f);
    return Finish("color_bomb", c);
  });
}

namespace {

// Two cherries on joined stalks, with a leaf.
void DrawCherries(Canvas& c) {
  const Palette cherry{Kit::Rgb(0xC8102E), Kit::Rgb(0xFF7A8A), Kit::Rgb(0x50000C), Kit::Rgb(0xFF3050)};
  const Palette leaf = PiecePalette(3);
  // Both stalks end at this point and the leaf grows from it, so moving it carries the joint
  // along.
  const Vector2 top{kCx + kR * 0.12f, kCy - kR * 0.82f};
  const Vector2 b1{kCx - kR * 0.4f, kCy + kR * 0.4f}, b2{kCx + kR * 0.4f, kCy + kR * 0.3f};
  // The centres are about 44 pixels apart and the two radii add up to 50.6, so the cherries
  // overlap. That is why the left one is painted last, with an outline of its own to part it from
  // the right one.
  const float br = kR * 0.46f;
  Path stalks;
  // Stalks start 0.8 of a radius above each centre, inside the fruit. The cherries are painted
  // later and hide those lower ends.
  stalks.Append(
      StrokePolyline(QuadPoints({b1.x + 2, b1.y - br * 0.8f}, {kCx - kR * 0.3f, kCy - kR * 0.3f}, top, 12), 4.5f));
  stalks.Append(
      StrokePolyline(QuadPoints({b2.x, b2.y - br * 0.8f}, {kCx + kR * 0.4f, kCy - kR * 0.3f}, top, 12), 4.5f));
  const Mask st = Rasterize(stalks, S, S);
  Path leafPath;
  leafPath.MoveTo(top.x, top.y);
  leafPath.CubicTo(top.x + kR * 0.2f, top.y - kR * 0.3f, top.x + kR * 0.7f, top.y - kR * 0.2f, top.x + kR * 0.8f,
                   top.y + kR * 0.05f);
  leafPath.CubicTo(top.x + kR * 0.55f, top.y + kR * 0.25f, top.x + kR * 0.2f, top.y + kR * 0.2f, top.x, top.y);
  leafPath.Close();
  const Mask lm = Rasterize(leafPath, S, S);
  Path balls1, balls2;
  balls1.Circle(b1.x, b1.y, br);
  balls2.Circle(b2.x, b2.y, br);
  const Mask m1 = Rasterize(balls1, S, S), m2 = Rasterize(balls2, S, S);
  const Mask all = Union(Union(st, lm), Union(m1, m2));
  c.Shadow(all, 3, 0, 4, Color(0.06f, 0, 0.1f, 0.5f));
  c.Fill(Grow(all, 1.6f), Paint(Kit::Rgb(0x200008)));
  c.Fill(st, Paint::Linear({0, top.y}, {0, b1.y}, {{0, Kit::Rgb(0x5C8A2A)}, {1, Kit::Rgb(0x3A5A18)}}));
  CandyLook leafLook;
  leafLook.shadow = 0;
  leafLook.outline = 0;
  leafLook.gloss = 0.4f;
  leafLook.rimLight = 0;
  leafLook.bevel = 0.05f;
  Candy(c, lm, leaf, kSize * 0.45f, leafLook);
  c.Fill(Multiply(Rasterize(StrokePolyline(QuadPoints(top, {top.x + kR * 0.4f, top.y - kR * 0.05f},
                                                      {top.x + kR * 0.72f, top.y + kR * 0.04f}, 8),
                                           1.6f),
                            S, S),
                  lm),
         Paint(leaf.dark), 0.6f);
  CandyLook look;
  look.shadow = 0;
  look.outline = 0;
  Candy(c, m2, cherry, br * 2, look);
  c.Fill(Grow(m1, 1.6f), Paint(Kit::Rgb(0x200008)));
  Candy(c, m1, cherry, br * 2, look);
  // Dimples where the stalks go in.
  for (const Vector2& b : {b1, b2}) {
    // Painted after both cherries, near where the hidden stalk ends lie, so the stalks seem to
    // enter the fruit.
    Path dimple;
    dimple.Ellipse(b.x + 1, b.y - br * 0.78f, br * 0.22f, br * 0.08f);
    c.FillPath(dimple, Paint(cherry.dark), 0.6f);
  }
}

// A hazelnut: a pointed shell, a pale rough base and fine streaks, in a frilly husk.
void DrawHazelnut(Canvas& c) {
  const Palette nut{Kit::Rgb(0xA0622A), Kit::Rgb(0xE6B27A), Kit::Rgb(0x4A2408), Kit::Rgb(0xC8844A)};
  Path shell;
  const float cx = kCx, cy = kCy + kR * 0.12f;
  shell.MoveTo(cx, cy - kR * 0.92f);
  shell.CubicTo(cx + kR * 0.35f, cy - kR * 0.82f, cx + kR * 0.8f, cy - kR * 0.3f, cx + kR * 0.78f, cy + kR * 0.22f);
  shell.CubicTo(cx + kR * 0.76f, cy + kR * 0.68f, cx + kR * 0.4f, cy + kR * 0.84f, cx, cy + kR * 0.84f);
  shell.CubicTo(cx - kR * 0.4f, cy + kR * 0.84f, cx - kR * 0.76f, cy + kR * 0.68f, cx - kR * 0.78f, cy + kR * 0.22f);
  shell.CubicTo(cx - kR * 0.8f, cy - kR * 0.3f, cx - kR * 0.35f, cy - kR * 0.82f, cx, cy - kR * 0.92f);
  shell.Close();
  const Mask sm = Rasterize(shell, S, S);
  // The husk: frilled leaves hugging the lower half from behind.
  std::vector<Vector2> frill;
  // Canvas y grows downwards, so these angles run from the right side through the bottom to the
  // left. Radii alternate between 1.02 and 0.9 kR to make the frills.
  for (int i = 0; i <= 14; ++i) {
    const float a = kPi * (0.05f + 0.9f * i / 14.0f);
    const float rr = kR * ((i % 2) ? 0.9f : 1.02f);
    frill.push_back({cx + Mathf::Cos(a) * rr * 0.98f, cy + kR * 0.02f + Mathf::Sin(a) * rr * 0.84f});
  }
  frill.push_back({cx - kR * 0.7f, cy - kR * 0.05f});
  frill.push_back({cx + kR * 0.7f, cy - kR * 0.05f});
  // Order the outline so it runs around: the arc, then across the top.
  std::vector<Vector2> husk(frill.begin(), frill.end() - 2);
  // The arc runs from right to left, so the right corner has to go in front of it and the left
  // corner behind. Swapped, the outline would cross itself.
  husk.insert(husk.begin(), {cx + kR * 0.82f, cy - kR * 0.02f});
  husk.push_back({cx - kR * 0.82f, cy - kR * 0.02f});
  Path huskPath;
  huskPath.RoundedPolygon(husk, 4);
  const Mask all = Union(sm, Rasterize(huskPath, S, S));
  c.Shadow(all, 3, 0, 4, Color(0.06f, 0, 0.1f, 0.5f));
  c.Fill(Grow(all, 1.6f), Paint(Kit::Rgb(0x1E0E04)));
  const Palette husky{Kit::Rgb(0x9CC850), Kit::Rgb(0xE2F6A0), Kit::Rgb(0x3E6218), Kit::Rgb(0xB8E070)};
  CandyLook huskLook;
  huskLook.shadow = 0;
  huskLook.outline = 0;
  huskLook.gloss = 0;
  huskLook.bevel = 0.05f;
  Candy(c, Rasterize(huskPath, S, S), husky, kSize * 0.8f, huskLook);
  CandyLook look;
  look.shadow = 0;
  look.outline = 0;
  look.gloss = 0;
  c.Fill(Grow(sm, 1.4f), Paint(Kit::Rgb(0x1E0E04)));
  c.Fill(sm, Paint::Radial({cx - kR * 0.25f, cy - kR * 0.35f}, kR * 1.5f,
                           {{0, nut.light}, {0.45f, nut.base}, {1, nut.dark}}));
  for (int i = -3; i <= 3; ++i) {
    // Seven streaks start close together at the tip, bulge with the shell and draw in again near
    // the base. For i = 3 the offsets from the axis are 0.15, 0.78 and 0.48 kR, and 0.78 matches
    // the shell's half width.
    const float x = cx + i * kR * 0.2f;
    std::vector<Vector2> streak = QuadPoints({cx + i * kR * 0.05f, cy - kR * 0.85f},
                                             {x * 1.0f + i * kR * 0.06f, cy - kR * 0.1f},
                                             {cx + i * kR * 0.16f, cy + kR * 0.55f}, 12);
    c.Fill(Multiply(Rasterize(StrokePolyline(streak, 1.6f), S, S), sm), Paint(nut.dark), 0.35f);
  }
  Path base;
  base.Ellipse(cx, cy + kR * 0.58f, kR * 0.52f, kR * 0.28f);
  // Blurred first and clipped second: the patch fades softly into the shell but stops sharply at
  // the nut's outline.
  const Mask bm = Multiply(Blur(Rasterize(base, S, S), 2.0f), sm);
  c.Fill(bm, Paint(Kit::Rgb(0xE8CFA0)), 0.9f);
  Rng rng(11);
  for (int i = 0; i < 40; ++i) {
    Path dot;
    // Drawn one by one, last first, as the desktop build has always drawn them.
    const float radius = rng.Uniform(0.6f, 1.3f), dy = rng.Uniform(-0.15f, 0.2f), dx = rng.Uniform(-0.45f, 0.45f);
    // Dots land between 0.35 and 0.7 kR below the centre, and multiplying by the patch's mask
    // makes them fade where the patch does.
    dot.Circle(cx + dx * kR, cy + kR * (0.5f + dy), radius);
    c.Fill(Multiply(Rasterize(dot, S, S), bm), Paint(Kit::Rgb(0x9A7A50)), 0.7f);
  }
  // Lit after the streaks and the rough base, so both share the shell's relief, but before the
  // front frills, which are lit on their own.
  PuffyLight(c, sm, kSize, 1.0f, 0.09f);
  Gloss(c, sm, kSize * 0.9f, 0.55f);
  // The husk's front frills overlap the shell's lower rim.
  std::vector<Vector2> front;
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10;
    const float x = cx - kR * 0.74f + t * kR * 1.48f;
    // Follows a shallow curve that dips in the middle, with even points raised and odd ones
    // lowered. The ends sit at 0.52 kR below the centre and the middle point at 0.62 + 0.18 + 0.06
    // = 0.86.
    const float y = cy + kR * (0.62f + 0.18f * Mathf::Sin(t * kPi)) + ((i % 2) ? kR * 0.06f : -kR * 0.1f);
    front.push_back({x, y});
  }
  // The frill ended on the right, so the lower right corner comes before the left one. Both lie
  // low on purpose, as the mask of shell and husk together trims the band to the nut's outline.
  front.push_back({cx + kR * 0.6f, cy + kR * 0.95f});
  front.push_back({cx - kR * 0.6f, cy + kR * 0.95f});
  Path frontPath;
  frontPath.RoundedPolygon(front, 3);
  const Mask fm = Multiply(Rasterize(frontPath, S, S), all);
  c.Fill(Grow(fm, 1.2f), Paint(Kit::Rgb(0x2A4010)), 0.8f);
  Candy(c, fm, husky, kSize * 0.3f, huskLook);
}

}  // namespace

SpritePtr IngredientSprite(int slot) {
  // Slots below 0 give the cherries and those above 1 the hazelnut. As with colours, clamping
  // ahead of the key keeps stray values from adding entries.
  slot = std::clamp(slot, 0, 1);
  return Cached("ingredient/" + std::to_string(slot), [slot] {
    Canvas c(S, S);
    if (slot == 0)
      DrawCherries(c);
    else
      DrawHazelnut(c);
    return Finish(slot == 0 ? "ingredient_cherry" : "ingredient_hazelnut", c);
  });
}

}  // namespace bg::Art
