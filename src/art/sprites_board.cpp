// The board: checkerboard cells, jelly layers, obstacles and the frame around the playing area.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int C = kCellPixels;
constexpr int L = kLayerPixels;

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// ---- The frame. Every piece of it is a band of light drawn by its distance to a centre line, so
// straight edges, outer corners and inner corners meet without seams.

constexpr float kFrameHalf = 12.5f;  // the band is 25 px (0.36 units) wide
const Color kFrameColour = Color::FromRGB(0xF4E8FF);

// Opacity of the band at distance d (pixels) from its centre line.
float FrameProfile(float d) {
  d = std::fabs(d);
  const float edge = 1 - Smooth(kFrameHalf - 2.5f, kFrameHalf + 0.5f, d);
  const float plateau = 0.34f * edge;
  const float core = 0.55f * Mathf::Exp(-(d * d) / (2 * 2.2f * 2.2f));
  const float rims = 0.32f * Mathf::Exp(-((d - (kFrameHalf - 3)) * (d - (kFrameHalf - 3))) / (2 * 1.3f * 1.3f));
  return std::clamp(plateau + core + rims * edge, 0.0f, 1.0f);
}

// Paints a band whose centre line is given as a distance function over the picture.
SpritePtr FrameSprite(const std::string& name, int w, int h, const std::function<float(float, float)>& distance) {
  Canvas c(w, h);
  Mask m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four samples per pixel keep the thin core line smooth on the curves.
      float a = 0;
      for (int s = 0; s < 4; ++s) a += FrameProfile(distance(x + 0.25f + 0.5f * (s & 1), y + 0.25f + 0.5f * (s >> 1)));
      m.at(x, y) = 0.25f * a;
    }
  c.Fill(m, Paint::Custom([&distance](float x, float y) {
           // The core is nearly white, the plateau a soft lavender.
           const float d = std::fabs(distance(x, y));
           return Lerp(kFrameColour, Color::white(), Mathf::Exp(-(d * d) / 8.0f));
         }));
  return Finish(name, c);
}

// The frame's centre line runs kFrameInset inside the playing area's border, so a cell's piece of
// it lies within the cell and neighbouring pieces join at the cell edges; every turn of the border,
// outward round a cell or inward round a hole, is a quarter circle of kFrameRadius.
constexpr float kFrameInset = 0.6f * kPixelsPerUnit - 0.425f * kPixelsPerUnit;
constexpr float kFrameRadius = 20.0f;

// One cell's share of the frame, from which of the 3 x 3 cells around it play. Only the 12 grid
// edges and 4 grid corners that touch the cell can bring the line near it, and each of them is
// decided by the cells of this block.
class FrameShape {
 public:
  explicit FrameShape(unsigned neighbours) : cells_(neighbours) {}

  // Distance (pixels) from a point of the cell's picture (x right, y down) to the centre line.
  float Distance(float x, float y) const {
    float best = 1e9f;
    // Horizontal edges at grid lines 0 and 1, vertical edges at grid columns 0 and 1, each in the
    // three spans -1..0, 0..1, 1..2.
    for (int line = 0; line <= 1; ++line)
      for (int span = -1; span <= 1; ++span) {
        best = std::min(best, EdgeDistance(x, y, line, span, true));
        best = std::min(best, EdgeDistance(x, y, line, span, false));
      }
    for (int vy = 0; vy <= 1; ++vy)
      for (int vx = 0; vx <= 1; ++vx) best = std::min(best, CornerDistance(x, y, vx, vy));
    return best;
  }

 private:
  bool Plays(int dx, int dy) const {
    if (dx == 0 && dy == 0) return true;
    return (cells_ >> FrameNeighbourBit(dx, dy)) & 1u;
  }
  // The four cells round the grid corner (vx, vy), whose top-left cell is (vx - 1, vy - 1).
  int Around(int vx, int vy) const {
    return Plays(vx - 1, vy - 1) + Plays(vx, vy - 1) + Plays(vx - 1, vy) + Plays(vx, vy);
  }
  // How far the straight run along an edge stops short of a grid corner: nothing where the border
  // goes straight on, more before an outward turn than before an inward one.
  float Trim(int vx, int vy) const {
    if (vx < 0 || vx > 1 || vy < 0 || vy > 1) return 0;  // too far away to matter
    switch (Around(vx, vy)) {
      case 1: return kFrameInset + kFrameRadius;
      case 3: return kFrameRadius - kFrameInset;
      case 2: return Plays(vx - 1, vy - 1) == Plays(vx, vy) ? kFrameInset + kFrameRadius : 0;
      default: return 0;
    }
  }
  // The edge along grid line `line` over the span [span, span + 1], horizontal or vertical.
  float EdgeDistance(float x, float y, int line, int span, bool horizontal) const {
    const bool before = horizontal ? Plays(span, line - 1) : Plays(line - 1, span);
    const bool after = horizontal ? Plays(span, line) : Plays(line, span);
    if (before == after) return 1e9f;
    const float across = line * C + (before ? -kFrameInset : kFrameInset);
    const float from = span * C + (horizontal ? Trim(span, line) : Trim(line, span));
    const float to = (span + 1) * C - (horizontal ? Trim(span + 1, line) : Trim(line, span + 1));
    const float along = horizontal ? x : y;
    const float off = (horizontal ? y : x) - across;
    const float past = along < from ? from - along : along > to ? along - to : 0;
    return std::sqrt(off * off + past * past);
  }
  // The quarter circle of a turn at grid corner (vx, vy): its centre lies toward the cell it turns
  // round (outward turn) or toward the hole (inward turn).
  float CornerDistance(float x, float y, int vx, int vy) const {
    const int n = Around(vx, vy);
    float best = 1e9f;
    auto turn = [&](int qx, int qy, float reach) {
      const float cx = vx * C + qx * reach, cy = vy * C + qy * reach;
      const float dx = x - cx, dy = y - cy;
      if (dx * qx > 0 || dy * qy > 0) return;  // the straight runs cover the rest
      best = std::min(best, std::fabs(std::sqrt(dx * dx + dy * dy) - kFrameRadius));
    };
    for (int qy = -1; qy <= 1; qy += 2)
      for (int qx = -1; qx <= 1; qx += 2) {
        const bool plays = Plays(vx + (qx - 1) / 2, vy + (qy - 1) / 2);
        if (plays && (n == 1 || (n == 2 && Plays(vx + (-qx - 1) / 2, vy + (-qy - 1) / 2))))
          turn(qx, qy, kFrameInset + kFrameRadius);
        if (!plays && n == 3) turn(qx, qy, kFrameRadius - kFrameInset);
      }
    return best;
  }

  unsigned cells_;
};

SpritePtr MakeFramePiece(unsigned neighbours) {
  const FrameShape shape(neighbours);
  return FrameSprite("frame", C, C, [shape](float x, float y) { return shape.Distance(x, y); });
}

// ---- Obstacles

void Rivet(Canvas& c, Vector2 at, float r) {
  Path p;
  p.Circle(at.x, at.y + 0.8f, r + 0.8f);
  c.FillPath(p, Paint(Color(0.05f, 0.05f, 0.1f, 0.5f)));
  Path head;
  head.Circle(at.x, at.y, r);
  c.FillPath(head, Paint::Radial({at.x - r * 0.35f, at.y - r * 0.4f}, r * 1.6f,
                                 {{0, Rgb(0xFFFFFF)}, {0.35f, Rgb(0xC8D2DC)}, {1, Rgb(0x4A5664)}}));
}

SpritePtr MakeCage() {
  Canvas c(L, L);
  const float m0 = 5, m1 = L - 5;
  const float bar = 5.5f;
  Path bars;
  bars.RoundRect(m0, m0, m1 - m0, m1 - m0, 10);
  bars.Append(Path().RoundRect(m0 + bar, m0 + bar, m1 - m0 - 2 * bar, m1 - m0 - 2 * bar, 6).Reversed());
  for (int i = 1; i <= 2; ++i) {
    const float t = m0 + (m1 - m0) * i / 3.0f;
    bars.RoundRect(t - bar * 0.5f, m0 + 2, bar, m1 - m0 - 4, 2);
    bars.RoundRect(m0 + 2, t - bar * 0.5f, m1 - m0 - 4, bar, 2);
  }
  const Mask bm = Rasterize(bars, L, L);
  c.Shadow(bm, 1.5f, 1.0f, 2.5f, Color(0.02f, 0.0f, 0.06f, 0.65f));
  c.Fill(Grow(bm, 1.0f), Paint(Rgb(0x1E2430)));
  c.Fill(bm, Paint::Linear({0, 0}, {L, L},
                           {{0, Rgb(0xE8EEF4)}, {0.45f, Rgb(0x9AA6B4)}, {0.55f, Rgb(0xC4CED8)}, {1, Rgb(0x55606E)}}));
  PuffyLight(c, bm, 20, 1.2f, 0.12f);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) Rivet(c, {m0 + (m1 - m0) * i / 3.0f, m0 + (m1 - m0) * j / 3.0f}, 3.6f);
  for (Vector2 at :
       {Vector2(m0 + 5, m0 + 5), Vector2(m1 - 5, m0 + 5), Vector2(m0 + 5, m1 - 5), Vector2(m1 - 5, m1 - 5)})
    Rivet(c, at, 2.8f);
  return Finish("cage", c);
}

SpritePtr MakeSolid() {
  Canvas c(L, L);
  Path block;
  block.RoundRect(3, 3, L - 6, L - 6, 10);
  const Mask bm = Rasterize(block, L, L);
  c.Shadow(bm, 2, 0, 3, Color(0.05f, 0, 0.08f, 0.6f));
  c.Fill(Grow(bm, 1.2f), Paint(Rgb(0x2A120C)));
  c.Fill(bm, Paint(Rgb(0x6E4A3C)));  // mortar
  // Four courses of bricks, every other one shifted by half a brick.
  const int rows = 4;
  const float top = 5, height = (L - 10.0f) / rows;
  Rng rng(404);
  for (int r = 0; r < rows; ++r) {
    const float y = top + r * height;
    const float bw = (L - 10.0f) / 2;
    const float shift = (r % 2) ? -bw * 0.5f : 0;
    for (int k = -1; k <= 2; ++k) {
      const float x = 5 + shift + k * bw;
      Path brick;
      brick.RoundRect(x + 1.2f, y + 1.2f, bw - 2.4f, height - 2.4f, 3);
      const Mask br = Multiply(Rasterize(brick, L, L), Shrink(bm, 1.5f));
      const float tone = rng.Uniform(-0.08f, 0.08f);
      const Color base = Lighten(Rgb(0xC4532E), 0.0f);
      c.Fill(br, Paint::Linear(
                     {0, y}, {0, y + height},
                     {{0, Lighten(base, 0.25f + tone)}, {0.5f, Darken(base, -tone)}, {1, Darken(base, 0.3f - tone)}}));
      // Fired-clay speckle.
      for (int i = 0; i < 10; ++i) {
        Path dot;
        // Drawn one by one, last first, as the desktop build has always drawn them.
        const float radius = rng.Uniform(0.5f, 1.2f), dy = rng.Uniform(2, height - 2), dx = rng.Uniform(2, bw - 2);
        dot.Circle(x + dx, y + dy, radius);
        c.Fill(Multiply(Rasterize(dot, L, L), br), Paint(i % 2 ? Rgb(0x7A2A14) : Rgb(0xF08A60)), 0.7f);
      }
      // A lit top edge and a shaded bottom edge on each brick.
      c.Fill(Subtract(br, Shift(br, 0, 2)), Paint(Rgb(0xFFC8A8)), 0.55f);
      c.Fill(Subtract(br, Shift(br, 0, -2)), Paint(Rgb(0x4A1408)), 0.5f);
    }
  }
  PuffyLight(c, bm, 60, 0.8f, 0.08f);
  return Finish("solid", c);
}

SpritePtr MakeUndestroyable() {
  Canvas c(L, L);
  Path plate;
  plate.RoundRect(3, 3, L - 6, L - 6, 12);
  const Mask pm = Rasterize(plate, L, L);
  c.Shadow(pm, 2, 0, 3, Color(0.02f, 0, 0.06f, 0.65f));
  c.Fill(Grow(pm, 1.2f), Paint(Rgb(0x151A22)));
  // Brushed steel: a cool gradient with fine streaks and a diagonal sheen.
  c.Fill(pm, Paint::Linear({0, 3}, {0, L - 3}, {{0, Rgb(0xC9D3DE)}, {0.5f, Rgb(0x8C98A6)}, {1, Rgb(0x5A6674)}}));
  Rng rng(606);
  for (int i = 0; i < 40; ++i) {
    const float y = rng.Uniform(4, L - 4);
    Path streak;
    const float length = rng.Uniform(30, 70), left = rng.Uniform(0, 20);  // in the desktop build's order
    streak.RoundRect(left, y, length, 0.7f, 0.3f);
    c.Fill(Multiply(Rasterize(streak, L, L), pm), Paint(i % 2 ? Rgb(0xFFFFFF) : Rgb(0x404A58)), 0.18f);
  }
  c.Fill(pm,
         Paint::Linear({0, 0}, {L, L},
                       {{0.2f, WithAlpha(Color::white(), 0)},
                        {0.38f, WithAlpha(Color::white(), 0.35f)},
                        {0.46f, WithAlpha(Color::white(), 0)},
                        {0.6f, WithAlpha(Color::white(), 0.15f)},
                        {0.66f, WithAlpha(Color::white(), 0)}}),
         1, Blend::Screen);
  // A raised inner panel.
  Path inner;
  inner.RoundRect(16, 16, L - 32, L - 32, 7);
  const Mask im = Rasterize(inner, L, L);
  c.Fill(Subtract(Grow(im, 2), im), Paint(Rgb(0x3A4452)), 0.6f);
  c.Fill(Subtract(im, Shift(im, 1.5f, 1.5f)), Paint(Color::white()), 0.5f);
  PuffyLight(c, pm, 50, 1.1f, 0.07f);
  for (Vector2 at : {Vector2(10, 10), Vector2(L - 10, 10), Vector2(10, L - 10), Vector2(L - 10, L - 10)})
    Rivet(c, at, 4.0f);
  return Finish("undestroyable", c);
}

SpritePtr MakeThriving() {
  Canvas c(L, L);
  const Palette moss{Rgb(0x3FAE3A), Rgb(0xB8F08A), Rgb(0x145A1E), Rgb(0x6AD85A)};
  const Palette leaf{Rgb(0x2E9A36), Rgb(0x9CE87C), Rgb(0x0E4A18), Rgb(0x5CC850)};
  // Leaves poke out all round from under the growth.
  Rng rng(707);
  Path leaves;
  for (int i = 0; i < 9; ++i) {
    const float a = 2 * kPi * i / 9 + rng.Uniform(-0.15f, 0.15f);
    const float len = rng.Uniform(16, 20), wid = rng.Uniform(6, 8);
    Path lf;
    lf.MoveTo(0, 0);
    lf.CubicTo(wid, -len * 0.3f, wid, -len * 0.8f, 0, -len);
    lf.CubicTo(-wid, -len * 0.8f, -wid, -len * 0.3f, 0, 0);
    lf.Close();
    const float d = 25;
    leaves.Append(lf.Transformed(Affine::Translate(L * 0.5f + Mathf::Sin(a) * d, L * 0.5f - Mathf::Cos(a) * d) *
                                 Affine::Rotate(a)));
  }
  const Mask lm = Rasterize(leaves, L, L);
  // The growth: a lumpy mound of moss.
  Path mound;
  mound.Circle(L * 0.5f, L * 0.52f, 27);
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * i / 8 + 0.3f;
    mound.Circle(L * 0.5f + Mathf::Cos(a) * 21, L * 0.52f + Mathf::Sin(a) * 20, rng.Uniform(11, 14));
  }
  const Mask mm = Rasterize(mound, L, L);
  const Mask all = Union(lm, mm);
  c.Shadow(all, 2, 0, 3, Color(0.02f, 0.05f, 0.02f, 0.6f));
  c.Fill(Grow(all, 1.3f), Paint(Rgb(0x0A2A10)));
  CandyLook flat;
  flat.shadow = 0;
  flat.outline = 0;
  flat.gloss = 0;
  flat.rimLight = 0;
  flat.bevel = 0.05f;
  Candy(c, lm, leaf, 40, flat);
  c.Fill(Grow(mm, 1.3f), Paint(Rgb(0x0A3A12)));
  CandyLook look;
  look.shadow = 0;
  look.outline = 0;
  look.gloss = 0.35f;
  look.bevel = 0.06f;
  c.Fill(mm, Paint::Radial({L * 0.4f, L * 0.35f}, L * 0.6f, {{0, moss.light}, {0.5f, moss.base}, {1, moss.dark}}));
  // Lumps of the moss each catch the light.
  for (int i = 0; i < 14; ++i) {
    const float a = rng.Uniform(0, 2 * kPi), d = rng.Uniform(0, 26);
    Path bump;
    const Vector2 at{L * 0.5f + Mathf::Cos(a) * d, L * 0.52f + Mathf::Sin(a) * d};
    bump.Circle(at.x, at.y, rng.Uniform(4, 7));
    const Mask b = Multiply(Rasterize(bump, L, L), mm);
    c.Fill(b, Paint::Radial({at.x - 2, at.y - 2}, 7, {{0, WithAlpha(moss.light, 0.7f)}, {1, WithAlpha(moss.base, 0)}}));
    c.Fill(Subtract(b, Shift(b, 0, -2)), Paint(moss.dark), 0.4f);
  }
  PuffyLight(c, mm, 60, 1.0f, look.bevel);
  Gloss(c, mm, 60, 0.35f);
  // Small buds.
  for (int i = 0; i < 4; ++i) {
    const float a = 2 * kPi * i / 4 + 0.7f;
    const Vector2 at{L * 0.5f + Mathf::Cos(a) * 14, L * 0.52f + Mathf::Sin(a) * 13};
    Path bud;
    bud.Circle(at.x, at.y, 3.2f);
    c.FillPath(bud,
               Paint::Radial({at.x - 1, at.y - 1}, 4, {{0, Rgb(0xFFF6C0)}, {0.5f, Rgb(0xF8D040)}, {1, Rgb(0xB07A10)}}));
  }
  return Finish("thriving", c);
}

SpritePtr MakeJelly(int layer) {
  Canvas c(L, L);
  Path slab;
  slab.RoundRect(2, 2, L - 4, L - 4, 15);
  const Mask m = Rasterize(slab, L, L);
  const bool upper = layer >= 2;
  const Color body = upper ? Rgb(0xE23C9E) : Rgb(0xFF86C8);
  const Color rim = upper ? Rgb(0xB0127A) : Rgb(0xF25AAE);
  // Jelly is thicker, so more opaque, towards its rounded rim. Opaque enough, and with a rim bold
  // enough, that a glance over a full board tells jelly cells, and the deeper second layer, from
  // the plain ones under the pieces.
  c.Fill(m, Paint::Radial({L * 0.45f, L * 0.4f}, L * 0.75f,
                          {{0, WithAlpha(body, upper ? 0.6f : 0.5f)},
                           {0.7f, WithAlpha(body, upper ? 0.68f : 0.58f)},
                           {1, WithAlpha(rim, upper ? 0.92f : 0.85f)}}));
  c.Fill(Subtract(m, Shrink(m, 4.5f)), Paint(rim), upper ? 0.95f : 0.85f);
  PuffyLight(c, m, 70, 0.9f, 0.07f);
  // A wet shine along the top and a little glint.
  Path shine;
  shine.RoundRect(12, 8, L - 28, 9, 4.5f);
  c.Fill(Blur(Rasterize(shine, L, L), 1.2f),
         Paint::Linear({0, 8}, {0, 17},
                       {{0, WithAlpha(Color::white(), 0.75f)}, {1, WithAlpha(Color::white(), 0.05f)}}));
  Path glint;
  glint.Circle(L - 14, L - 15, 3);
  c.Fill(Blur(Rasterize(glint, L, L), 0.8f), Paint(WithAlpha(Color::white(), 0.6f)));
  return Finish(upper ? "jelly_2" : "jelly_1", c);
}

SpritePtr MakeCell(bool alternate) {
  Canvas c(C, C);
  Mask m(C, C, 1.0f);
  // Translucent, so the background's glow shows through the board a little.
  const Color tone = alternate ? Rgb(0x5A3F96) : Rgb(0x45307A);
  c.Fill(m, Paint::Linear({0, 0}, {C, C},
                          {{0, WithAlpha(Lighten(tone, 0.08f), 0.62f)}, {1, WithAlpha(Darken(tone, 0.12f), 0.62f)}}));
  // A faint inner bevel: lit along the top and left, shaded along the bottom and right.
  Mask top(C, C), bottom(C, C);
  for (int y = 0; y < C; ++y)
    for (int x = 0; x < C; ++x) {
      const float e = std::min(x, y) + 0.5f, f = std::min(C - 1 - x, C - 1 - y) + 0.5f;
      top.at(x, y) = Mathf::Exp(-e / 1.6f);
      bottom.at(x, y) = Mathf::Exp(-f / 1.6f);
    }
  c.Fill(top, Paint(Color::white()), 0.12f, Blend::Screen);
  c.Fill(bottom, Paint(Color(0.05f, 0.0f, 0.1f, 1)), 0.18f);
  return Finish(alternate ? "cell_1" : "cell_0", c);
}

}  // namespace

SpritePtr CellSprite(bool alternate) {
  return Cached(alternate ? "cell/1" : "cell/0", [alternate] { return MakeCell(alternate); });
}

SpritePtr JellySprite(int layer) {
  layer = std::clamp(layer, 1, 2);
  return Cached("jelly/" + std::to_string(layer), [layer] { return MakeJelly(layer); });
}

SpritePtr CageSprite() { return Cached("cage", MakeCage); }
SpritePtr SolidSprite() { return Cached("solid", MakeSolid); }
SpritePtr UndestroyableSprite() { return Cached("undestroyable", MakeUndestroyable); }
SpritePtr ThrivingSprite() { return Cached("thriving", MakeThriving); }

int FrameNeighbourBit(int dx, int dy) {
  const int k = (dy + 1) * 3 + (dx + 1);
  return k > 4 ? k - 1 : k;
}

SpritePtr FramePieceSprite(unsigned neighbours) {
  neighbours &= kAllFrameNeighbours;
  return Cached("frame/" + std::to_string(neighbours), [neighbours] { return MakeFramePiece(neighbours); });
}

}  // namespace bg::Art
