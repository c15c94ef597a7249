// The level map: a long portrait picture of the grove with the winding road the levels lie on,
// cut into screen-high tiles, and the things that stand on it (level stones, group signs and
// stumps, the stars, the character).
//
// The grove climbs through twelve parts, one per group of ten levels: a flowery meadow, a berry
// thicket, a shady wood, an autumn hollow, a blossom orchard, sunflower fields, frosty heights, a
// mushroom glade, a sandy canyon, a lakeside, a candy garden and a moonlit crystal grove. The
// ground, the road and every tree are placed in world units from one layout, and each tile paints
// what reaches into it, so tiles meet without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"
#include "engine/spline.h"

namespace bg::Art {

using namespace Kit;

namespace {

// Lays out and paints the level map and the markers that stand on it. GroveLayout fixes the road,
// the level points and the signs once, and RoadLine and Decorations derive their shared lists from
// it. MakeGroveTile looks at these through a TileFrame and paints ground, road and plants in that
// order, followed by a crop. Random sources have fixed seeds and noise is read at world positions,
// so neighbouring tiles agree on what they share. The public functions at the end clamp their
// argument where it is a number, build a key and leave the painting to a function passed along
// with it.
constexpr float kPi = 3.14159265358979f;
// Held as a float so that divisions such as f.h / kPpu, which turn pixels into world units, keep
// their fraction.
constexpr float kPpu = kPixelsPerUnit;

// ---------------------------------------------------------------------------------------------
// Layout

constexpr int kGroups = 12;
constexpr int kLevelsPerGroup = 10;
constexpr float kSectionHeight = 14;  // one screen of the map per group
constexpr float kMapWidth = 8;
constexpr float kLevelStep = 1.15f;  // height between two levels of a group
// The last level of a group lies at 3.1 + 9 * 1.15 = 13.45, still below the section's end at 14.
// Raising the step or the start can push it into the next group's section, where the road bends
// past the sign at 0.9.
constexpr float kFirstLevelInSection = 3.1f;
constexpr float kRoadWidth = 0.78f;

// The road swings from side to side as it climbs.
float RoadX(float y) { return 2.35f * Mathf::Sin(2 * kPi * y / 7.4f + 0.6f); }

// Builds the road from the bottom up, then finds a place for each sign beside it. It must not use
// RoadLine or DistanceToRoad: both go through GroveLayout, whose static value is still being made
// while this runs. That is why it computes its own polyline.
GroveMap MakeLayout() {
  GroveMap m;
  m.width = kMapWidth;
  m.tileHeight = kSectionHeight;
  m.tiles = kGroups;
  m.bottom = 0;
  m.top = kGroups * kSectionHeight;
  m.levels = kGroups * kLevelsPerGroup;
  m.groups = kGroups;
  m.road.push_back({RoadX(-1.2f) * 0.6f, -1.2f});  // the road comes in from below the map
  for (int g = 0; g < kGroups; ++g) {
    const float base = g * kSectionHeight;
    // One swing of the road is 7.4 units long and a section 14, so the bends fall at different
    // heights in each group and the sections don't look alike.
    m.road.push_back({RoadX(base + 0.9f), base + 0.9f});  // the bend past the group's sign
    for (int i = 0; i < kLevelsPerGroup; ++i) {
      const float y = base + kFirstLevelInSection + i * kLevelStep;
      // Stored before the push, so the size is the index the new point will get. Point 0 is the
      // entry and point 1 the first bend, so level 0 has index 2. The second group's bend takes
      // index 12, and level 10 has index 13.
      m.levelPoint.push_back(static_cast<int>(m.road.size()));
      m.road.push_back({RoadX(y), y});
    }
  }
  m.road.push_back({RoadX(m.top + 1.5f) * 0.5f, m.top + 1.5f});  // and leaves into the trees at the top
  // Each group's sign stands in the clearing before its first level, on the roomier side of the
  // road as it really runs there.
  const std::vector<Vector2> line = SplineCurve::Polyline(m.road, 16);
  for (int g = 0; g < kGroups; ++g) {
    const float y = g * kSectionHeight + 0.75f;
    // Stays 0 if no piece of the road crosses this height, which puts the sign at x = 2.1.
    float rx = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i)
      if ((line[i].y - y) * (line[i + 1].y - y) <= 0 && line[i + 1].y != line[i].y) {
        // The product above is zero or negative when the piece's ends lie on either side of y or
        // touch it, and level pieces are passed over because this line divides by their height.
        // The crossing is found in proportion: with ends at 0.5 and 1.0 and y = 0.75, it lies
        // halfway along.
        rx = line[i].x + (line[i + 1].x - line[i].x) * (y - line[i].y) / (line[i + 1].y - line[i].y);
        break;
      }
    // The sign goes 2.1 units from the road towards the middle of the map: a road at 1.8 gives
    // -0.3, a road at -1.5 gives 0.6. The clamp bounds it to 3 units either side of the centre.
    m.signs.push_back({std::clamp(rx > 0 ? rx - 2.1f : rx + 2.1f, -3.0f, 3.0f), y});
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Helpers in world units

float Hash(int x, int y, uint32_t seed) {
  // The arithmetic is unsigned on purpose, since it wraps around on overflow by definition, and
  // negative cell numbers convert the same way everywhere.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits and divides by 2 to the 24th. A float holds that many bits exactly, so the
  // result reaches from 0 to just below 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Smooth value noise, 0..1.
float Noise(float x, float y, uint32_t seed) {
  // Rounding down, not towards zero, matters left of the map's centre. A plain cast would put -0.5
  // and 0.5 into the same cell and leave a visible break at x = 0.
  const float fx0 = std::floor(x), fy0 = std::floor(y);
  const int xi = static_cast<int>(fx0), yi = static_cast<int>(fy0);
  float fx = x - fx0, fy = y - fy0;
  // Bends the fraction so that the slope is zero at the cell borders. Without it the grid would
  // show as creases in the grass.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed),
              d = Hash(xi + 1, yi + 1, seed);
  // Blends along x on the lower and the upper row of the cell, then between the two rows along y.
  // The result stays within the range of the four corner values.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// The two edges must differ, as their distance is the divisor. Values outside them give 0 or 1;
// inside, SmoothStep(0.2, 0.8, 0.35) has t = 0.25 and returns about 0.16.
float SmoothStep(float e0, float e1, float v) {
  const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The two tones PaintGround mixes by noise; the darker one also serves, darkened further, as the
// shade at the map's edges.
struct Ground {
  Color light, dark;
};

// The values index the table in StampOf, which is sized by None, so None must stay last. A new
// kind also needs its stamps in MakeStamps, a matching count in VariantCount and, if it lies on
// the ground, an entry in LiesFlat.
enum class Decor {
  TreeRound,
  TreeAutumn,
  TreePink,
  TreeBlossom,
  Fir,
  SnowFir,
  Bush,
  BerryBush,
  Flower,
  Mushroom,
  GiantMushroom,
  Rock,
  RedRock,
  Tuft,
  Sunflower,
  Cactus,
  Pond,
  IcePond,
  Reed,
  Lollipop,
  Crystal,
  None
};

// What grows in one part of the grove: its ground, and for each pass of the planting (big trees,
// bushes, rocks, small things, and one flat feature such as a pond) the kind it plants, with a
// second kind taking the given share.
struct Scenery {
  Ground ground;
  Decor tree, otherTree;
  // A share is the chance, from 0 to 1, that a plant of this pass is of the second kind. With 0
  // the second kind is not used, though it still has to be filled in.
  float otherTreeShare;
  Decor bush, otherBush;
  float otherBushShare;
  Decor rock;
  Decor small, otherSmall;  // besides grass tufts
  // Both shares are cut from one random roll and whatever is left becomes grass tufts. With 0.22
  // and 0.08, about 70 percent of the small things are tufts.
  float smallShare, otherSmallShare;
  // None skips the pass and draws no random numbers for it. Giving a part a feature therefore also
  // changes where its trees, bushes and rocks land.
  Decor feature;
};

// clang-format off
const std::array<Scenery, kGroups> kScenery = {{
    // ground                             trees: first, second, its share        bushes                                      rocks         small things: two kinds and their shares          flat feature
    {{Rgb(0x7CCB4E), Rgb(0x4A9A3A)}, Decor::TreeRound, Decor::TreeRound, 0,     Decor::Bush, Decor::BerryBush, 0.3f,         Decor::Rock,    Decor::Flower, Decor::Flower, 0.45f, 0,          Decor::None},     // meadow
    {{Rgb(0x62B447), Rgb(0x2F7D38)}, Decor::TreeRound, Decor::TreePink, 0.3f,   Decor::BerryBush, Decor::BerryBush, 0,       Decor::Rock,    Decor::Flower, Decor::Flower, 0.22f, 0,          Decor::None},     // berry thicket
    {{Rgb(0x4CA262), Rgb(0x24613F)}, Decor::Fir, Decor::TreeRound, 0.35f,       Decor::Bush, Decor::Bush, 0,                 Decor::Rock,    Decor::Flower, Decor::Mushroom, 0.22f, 0.08f,    Decor::None},     // shady wood
    {{Rgb(0xA8B849), Rgb(0x6F8530)}, Decor::TreeAutumn, Decor::Fir, 0.25f,      Decor::Bush, Decor::Bush, 0,                 Decor::Rock,    Decor::Flower, Decor::Mushroom, 0.22f, 0.08f,    Decor::None},     // autumn hollow
    {{Rgb(0x96D468), Rgb(0x5CA846)}, Decor::TreeBlossom, Decor::TreePink, 0.4f, Decor::Bush, Decor::BerryBush, 0.2f,         Decor::Rock,    Decor::Flower, Decor::Flower, 0.5f, 0,           Decor::None},     // blossom orchard
    {{Rgb(0xC4C65A), Rgb(0x8A9636)}, Decor::TreeRound, Decor::TreeAutumn, 0.2f, Decor::Sunflower, Decor::Bush, 0.2f,         Decor::Rock,    Decor::Sunflower, Decor::Flower, 0.12f, 0.1f,    Decor::None},     // sunflower fields
    {{Rgb(0xF2F6FC), Rgb(0xB4C6DC)}, Decor::SnowFir, Decor::Fir, 0.1f,          Decor::Rock, Decor::SnowFir, 0.3f,           Decor::Rock,    Decor::Flower, Decor::Flower, 0.06f, 0,          Decor::IcePond},  // frosty heights
    {{Rgb(0x6E9A6A), Rgb(0x3A5E4C)}, Decor::GiantMushroom, Decor::Fir, 0.45f,   Decor::Bush, Decor::GiantMushroom, 0.3f,     Decor::Rock,    Decor::Mushroom, Decor::Flower, 0.3f, 0.1f,      Decor::None},     // mushroom glade
    {{Rgb(0xEACB8C), Rgb(0xC0945A)}, Decor::Cactus, Decor::RedRock, 0.25f,      Decor::RedRock, Decor::Cactus, 0.4f,         Decor::RedRock, Decor::Flower, Decor::Flower, 0.04f, 0,          Decor::None},     // sandy canyon
    {{Rgb(0x72C460), Rgb(0x3E8E4A)}, Decor::TreeRound, Decor::Fir, 0.2f,        Decor::Reed, Decor::Bush, 0.4f,              Decor::Rock,    Decor::Reed, Decor::Flower, 0.18f, 0.18f,        Decor::Pond},     // lakeside
    {{Rgb(0xF4BCD8), Rgb(0xCC82AC)}, Decor::Lollipop, Decor::TreePink, 0.3f,    Decor::BerryBush, Decor::Lollipop, 0.3f,     Decor::Rock,    Decor::Flower, Decor::Flower, 0.4f, 0,           Decor::None},     // candy garden
    {{Rgb(0x48588E), Rgb(0x1E2654)}, Decor::Fir, Decor::TreeRound, 0.2f,        Decor::Crystal, Decor::Bush, 0.3f,           Decor::Crystal, Decor::Mushroom, Decor::Crystal, 0.12f, 0.08f,   Decor::None},     // moonlit crystal grove
}};
// clang-format on

// The part of the grove at height y, blended over a few units where two parts meet.
Ground GroundAt(float y) {
  // The upper limit stays just below the number of groups so that the cast gives at most the last
  // index. Heights below the map count as the first part and heights above it as the last, which
  // the tile margins rely on.
  const float s = std::clamp(y / kSectionHeight, 0.0f, static_cast<float>(kGroups) - 0.001f);
  const int i = static_cast<int>(s);
  const float within = (s - i) * kSectionHeight;
  Ground g = kScenery[static_cast<size_t>(i)].ground;
  // The last part has nothing above it to blend with, and reading the next entry there would run
  // past the table.
  if (i + 1 < kGroups) {
    const float t = SmoothStep(kSectionHeight - 2.2f, kSectionHeight + 0.6f, within);
    const Ground& next = kScenery[static_cast<size_t>(i) + 1].ground;
    g = {Lerp(g.light, next.light, t), Lerp(g.dark, next.dark, t)};
  }
  return g;
}

// The road as a fine polyline in world units.
const std::vector<Vector2>& RoadLine() {
  // Computed on first use and then shared by every tile and by the planting. It uses the same 16
  // steps as MakeLayout, so the signs were placed against this same line.
  static const std::vector<Vector2> line = SplineCurve::Polyline(GroveLayout().road, 16);
  return line;
}

// Measures to the road's centre line, not its edge. The road is 0.78 wide, so a distance of 0.5 is
// only 0.11 clear of the edge.
float DistanceToRoad(Vector2 p) {
  float best = 1e9f;
  const auto& line = RoadLine();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vector2 a = line[i], b = line[i + 1];
    // A piece whose height range is farther away than the best distance so far can't come closer,
    // so it is skipped. The result is unchanged; this only saves time, and it matters because
    // planting calls this for every candidate spot.
    if (std::min(a.y, b.y) > p.y + best || std::max(a.y, b.y) < p.y - best) continue;
    const Vector2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // The nearest point of the endless line through a and b, limited to the stretch between them.
    // Two equal points would divide by zero, so such a piece counts as the single point a.
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, (ap - ab * t).magnitude());
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Stamps: small pictures painted once and placed many times

// The soft shadow of something standing on the grass: an ellipse around (x, y).
void GroundShadow(Canvas& c, float x, float y, float rx, float ry, float blur, Color col) {
  // The ellipse is blurred as a mask before it is coloured. Call this before painting the object,
  // so that the object covers the shadow's near part.
  Path shadow;
  shadow.Ellipse(x, y, rx, ry);
  c.Fill(Blur(Rasterize(shadow, c.width(), c.height()), blur), Paint(col));
}

// PaintDecorations puts the anchor exactly on the plant's ground point, so each stamp must set it
// to where the picture touches the ground, or to its middle if it lies flat.
struct Stamp {
  Canvas picture{1, 1};
  Vector2 anchor;  // the pixel that stands on the ground point
};

Stamp RoundTree(float r, Color leaf, Color leafLight, Color leafDark, uint32_t seed) {
  // The puffs reach at most 1.02 r to the side and 2.37 r above the foot. The canvas allows 1.3 r
  // and 2.65 r, which leaves room for the outline, and the strip of 0.35 r below the foot takes
  // the shadow.
  const int w = static_cast<int>(r * 2.6f), h = static_cast<int>(r * 3.0f);
  Stamp s{Canvas(w, h), {w * 0.5f, h - r * 0.35f}};
  Canvas& c = s.picture;
  const Vector2 foot = s.anchor;
  // Shadow on the grass.
  GroundShadow(c, foot.x + r * 0.15f, foot.y - r * 0.05f, r * 0.95f, r * 0.3f, r * 0.12f,
               Color(0.02f, 0.12f, 0.04f, 0.45f));
  // Trunk.
  Path trunk;
  // The trunk rises to 1.0 r above the foot while the canopy's middle circle begins at 0.67 r, so
  // the trunk's flat top is hidden when the leaves are painted over it.
  trunk.MoveTo(foot.x - r * 0.16f, foot.y);
  trunk.CubicTo(foot.x - r * 0.1f, foot.y - r * 0.4f, foot.x - r * 0.14f, foot.y - r * 0.7f, foot.x - r * 0.08f,
                foot.y - r * 1.0f);
  trunk.LineTo(foot.x + r * 0.08f, foot.y - r * 1.0f);
  trunk.CubicTo(foot.x + r * 0.14f, foot.y - r * 0.7f, foot.x + r * 0.1f, foot.y - r * 0.4f, foot.x + r * 0.16f,
                foot.y);
  trunk.Close();
  const Mask tm = Rasterize(trunk, w, h);
  c.Fill(tm, Paint::Linear({foot.x - r * 0.16f, 0}, {foot.x + r * 0.16f, 0},
                           {{0, Rgb(0x6A3E1E)}, {0.45f, Rgb(0x9A6232)}, {1, Rgb(0x4A2A14)}}));
  // Canopy: overlapping puffs.
  Rng rng(seed);
  const Vector2 mid{foot.x, foot.y - r * 1.45f};
  Path canopy;
  canopy.Circle(mid.x, mid.y, r * 0.78f);
  // Seven puffs spread evenly around the middle circle, each pushed by up to 0.3 radians and
  // varied in size. The middle circle fills the space they leave in the centre.
  for (int i = 0; i < 7; ++i) {
    const float a = 2 * kPi * i / 7 + rng.Uniform(-0.3f, 0.3f);
    canopy.Circle(mid.x + Mathf::Cos(a) * r * 0.52f, mid.y + Mathf::Sin(a) * r * 0.42f, r * rng.Uniform(0.38f, 0.5f));
  }
  const Mask cm = Rasterize(canopy, w, h);
  // The dark outline is the canopy grown by 1.2 pixels and painted first, so that only its border
  // stays visible.
  c.Fill(Grow(cm, 1.2f), Paint(WithAlpha(Darken(leafDark, 0.35f), 0.9f)));
  c.Fill(cm, Paint::Radial({mid.x - r * 0.35f, mid.y - r * 0.45f}, r * 1.5f,
                           {{0, leafLight}, {0.45f, leaf}, {1, leafDark}}));
  PuffyLight(c, cm, r * 1.6f, 0.45f, 0.12f);
  // Leafy dapples.
  for (int i = 0; i < 9; ++i) {
    // Values in braces are worked out from left to right, so x takes the first random number and y
    // the second. The picture for a given seed depends on that order.
    const Vector2 p{mid.x + rng.Uniform(-0.7f, 0.6f) * r, mid.y + rng.Uniform(-0.65f, 0.2f) * r};
    c.FillDisc(p, r * rng.Uniform(0.08f, 0.14f), Paint(WithAlpha(leafLight, 0.35f)));
  }
  return s;
}

Stamp Fir(float r, bool snow = false) {
  // The tip of the top tier stands about 3.04 r above the foot, and the canvas has 3.3 r there.
  // More or taller tiers need a taller canvas.
  const int w = static_cast<int>(r * 2.4f), h = static_cast<int>(r * 3.6f);
  Stamp s{Canvas(w, h), {w * 0.5f, h - r * 0.3f}};
  Canvas& c = s.picture;
  const Vector2 foot = s.anchor;
  GroundShadow(c, foot.x + r * 0.2f, foot.y - r * 0.05f, r * 0.85f, r * 0.26f, r * 0.12f,
               Color(0.01f, 0.08f, 0.04f, 0.5f));
  Path trunk;
  trunk.RoundRect(foot.x - r * 0.1f, foot.y - r * 0.6f, r * 0.2f, r * 0.6f, r * 0.05f);
  c.FillPath(trunk, Paint(Rgb(0x5A3418)));
  // Tiers go from the bottom up. Each is 1.15 r high but starts only 0.72 r above the last, so it
  // covers the lower one's tip. Their half widths shrink from 0.95 r over 0.73 r to 0.51 r.
  for (int tier = 0; tier < 3; ++tier) {
    const float base = foot.y - r * (0.45f + tier * 0.72f);
    const float half = r * (0.95f - tier * 0.22f);
    Path t;
    t.MoveTo(foot.x, base - r * 1.15f);
    t.QuadTo(foot.x + half * 0.4f, base - r * 0.5f, foot.x + half, base);
    t.QuadTo(foot.x, base + r * 0.18f, foot.x - half, base);
    t.QuadTo(foot.x - half * 0.4f, base - r * 0.5f, foot.x, base - r * 1.15f);
    t.Close();
    const Mask m = Rasterize(t, w, h);
    c.Fill(Grow(m, 1.2f), Paint(Rgb(0x0E3020, 0.9f)));
    c.Fill(m, Paint::Linear({foot.x - half, 0}, {foot.x + half, 0},
                            {{0, Rgb(0x2E8A50)}, {0.45f, Rgb(0x1E6A40)}, {1, Rgb(0x114A30)}}));
    // Removing a copy moved down leaves a strip along the upper edges, which becomes the light on
    // the branches.
    c.Fill(Subtract(m, Shift(m, 0, r * 0.12f)), Paint(Rgb(0x6AC080)), 0.35f);
    if (snow) {
      // Snow lies on the upper half of each tier, thickest at the tip.
      const Mask cap = Multiply(m, Blur(Subtract(m, Shift(m, 0, -r * 0.5f)), r * 0.04f));
      c.Fill(cap, Paint::Linear({0, base - r * 1.15f}, {0, base}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xC8DCF0)}}), 0.95f);
    }
  }
  return s;
}

Stamp Bush(float r, int berries, Color berry, uint32_t seed) {
  // The side puffs reach 1.15 r to the left and 1.2 r to the right of the middle, within the 1.6 r
  // the canvas has on each side.
  const int w = static_cast<int>(r * 3.2f), h = static_cast<int>(r * 2.6f);
  Stamp s{Canvas(w, h), {w * 0.5f, h - r * 0.4f}};
  Canvas& c = s.picture;
  const Vector2 o{s.anchor.x, s.anchor.y - r * 0.55f};
  Path shape;
  shape.Circle(o.x, o.y, r * 0.7f);
  shape.Circle(o.x - r * 0.65f, o.y + r * 0.2f, r * 0.5f);
  shape.Circle(o.x + r * 0.65f, o.y + r * 0.18f, r * 0.55f);
  shape.Circle(o.x, o.y - r * 0.35f, r * 0.55f);
  const Mask m = Rasterize(shape, w, h);
  c.Shadow(m, r * 0.12f, r * 0.1f, r * 0.2f, Color(0, 0.1f, 0, 0.35f));
  c.Fill(Grow(m, 1.0f), Paint(Rgb(0x123E18, 0.9f)));
  c.Fill(m, Paint::Radial({o.x - r * 0.3f, o.y - r * 0.5f}, r * 1.5f,
                          {{0, Rgb(0x86D456)}, {0.5f, Rgb(0x3C9234)}, {1, Rgb(0x1C5622)}}));
  PuffyLight(c, m, r * 1.4f, 0.5f, 0.1f);
  // The random source serves the berries alone. With no berries the seed and the berry colour have
  // no effect, and plain bushes differ only in size.
  Rng br(seed);
  for (int k = 0; k < berries; ++k) {
    const Vector2 p = o + Vector2(br.Uniform(-1.0f, 1.0f) * r * 0.85f, br.Uniform(-0.7f, 0.45f) * r);
    const float rr = r * 0.11f;
    // A larger, half-clear dark disc goes under each berry and gives it an outline against the
    // leaves.
    c.FillDisc(p, rr * 1.25f, Paint(Rgb(0x3A0A18, 0.6f)));
    c.FillDisc(p, rr,
               Paint::Radial({p.x - rr * 0.35f, p.y - rr * 0.4f}, rr * 1.2f,
                             {{0, Lighten(berry, 0.55f)}, {0.4f, berry}, {1, Darken(berry, 0.55f)}}));
  }
  return s;
}

Stamp Flower(Color petal, float size) {
  // Seen from above, so the anchor is the centre. Petals reach 0.85 of the size from the middle,
  // and the 4 extra pixels keep their soft edges inside the picture.
  const int S = static_cast<int>(size * 2 + 4);
  Stamp s{Canvas(S, S), {S * 0.5f, S * 0.5f}};
  Path f;
  for (int i = 0; i < 5; ++i) {
    const float a = 2 * kPi * i / 5;
    f.Circle(S * 0.5f + Mathf::Cos(a) * size * 0.45f, S * 0.5f + Mathf::Sin(a) * size * 0.45f, size * 0.4f);
  }
  s.picture.FillPath(f, Paint(WithAlpha(petal, 0.95f)));
  s.picture.FillDisc({S * 0.5f, S * 0.5f}, size * 0.26f, Paint(Rgb(0xF8B020)));
  return s;
}

Stamp Mushroom(float r, Color cap) {
  // Everything is a share of r, so the same drawing serves the small mushrooms of 12 and 15 pixels
  // and the giant ones of 26 to 34 that stand in for trees.
  const int w = static_cast<int>(r * 2.6f), h = static_cast<int>(r * 2.6f);
  Stamp s{Canvas(w, h), {w * 0.5f, h - r * 0.3f}};
  Canvas& c = s.picture;
  const Vector2 foot = s.anchor;
  GroundShadow(c, foot.x, foot.y, r * 0.8f, r * 0.22f, r * 0.1f, Color(0, 0.08f, 0, 0.4f));
  Path stem;
  // The stem is 0.95 r tall while the cap's rim sits at 0.8 r, so the cap hides the stem's upper
  // end.
  stem.RoundRect(foot.x - r * 0.25f, foot.y - r * 0.95f, r * 0.5f, r * 0.95f, r * 0.2f);
  c.FillPath(stem,
             Paint::Linear({foot.x - r * 0.25f, 0}, {foot.x + r * 0.25f, 0}, {{0, Rgb(0xFFF6E6)}, {1, Rgb(0xD8C4A8)}}));
  Path top;
  top.MoveTo(foot.x - r, foot.y - r * 0.8f);
  top.CubicTo(foot.x - r, foot.y - r * 1.9f, foot.x + r, foot.y - r * 1.9f, foot.x + r, foot.y - r * 0.8f);
  top.QuadTo(foot.x, foot.y - r * 0.6f, foot.x - r, foot.y - r * 0.8f);
  top.Close();
  const Mask tm = Rasterize(top, w, h);
  // A whole palette is derived from the one cap colour, in the usual order of middle, palest,
  // darkest and lighter middle tone.
  const Palette p{cap, Lighten(cap, 0.5f), Darken(cap, 0.5f), Lighten(cap, 0.2f)};
  CandyLook look;
  // The shadow on the grass is already painted, so the cap casts none of its own onto the stem.
  look.shadow = 0;
  Candy(c, tm, p, r * 2, look);
  for (const Vector2 d : {Vector2(-0.45f, -1.15f), Vector2(0.3f, -1.35f), Vector2(0.55f, -0.95f)})
    c.FillDisc({foot.x + d.x * r, foot.y + d.y * r}, r * 0.14f, Paint(WithAlpha(Color::white(), 0.9f)));
  return s;
}

Stamp Rock(float r, uint32_t seed,
           const Palette& stone = {Rgb(0xA8ACA4), Rgb(0xE4E8DC), Rgb(0x5A6058), Rgb(0xC0C4B8)}) {
  const int w = static_cast<int>(r * 2.6f), h = static_cast<int>(r * 2.0f);
  Stamp s{Canvas(w, h), {w * 0.5f, h - r * 0.35f}};
  Canvas& c = s.picture;
  Rng rng(seed);
  std::vector<Vector2> pts;
  for (int i = 0; i < 7; ++i) {
    // Walks over the upper half of an ellipse, as y grows downwards: i = 0 is the left end, i = 3
    // the top and i = 6 the right end. The factor k moves each point in or out to roughen the
    // outline.
    const float a = kPi + kPi * i / 6.0f;
    const float k = rng.Uniform(0.8f, 1.05f);
    pts.push_back({s.anchor.x + Mathf::Cos(a) * r * k, s.anchor.y + Mathf::Sin(a) * r * 0.75f * k});
  }
  // Two fixed points close the shape along the anchor's height, which gives the rock a flat
  // underside to stand on.
  pts.push_back({s.anchor.x + r * 0.9f, s.anchor.y});
  pts.push_back({s.anchor.x - r * 0.9f, s.anchor.y});
  const Mask m = Rasterize(Path().RoundedPolygon(pts, r * 0.25f), w, h);
  c.Shadow(m, r * 0.1f, r * 0.12f, r * 0.1f, Color(0, 0.08f, 0.02f, 0.4f));
  CandyLook look;
  look.shadow = 0;
  look.gloss = 0.25f;
  Candy(c, m, stone, r * 2, look);
  return s;
}

Stamp GrassTuft(Color col) {
  const int w = 16, h = 12;
  Stamp s{Canvas(w, h), {w * 0.5f, h - 1.0f}};
  // Three blades fan out from the foot. The outer two are spread 2.5 pixels at the bottom and 5 at
  // the top, and end 2 pixels lower than the middle one.
  for (int i = -1; i <= 1; ++i) {
    Path blade =
        StrokePolyline({{w * 0.5f + i * 2.5f, h - 1.0f}, {w * 0.5f + i * 5.0f, 2.0f + std::abs(i) * 2.0f}}, 1.6f);
    s.picture.FillPath(blade, Paint(col));
  }
  return s;
}

// A stamp of w x h pixels that stands on the ground `footUp` pixels above its lower edge, in the
// middle.
Stamp Standing(float w, float h, float footUp) {
  // The size is cut to whole pixels first and the anchor is taken from that, so the foot is in the
  // middle of the real canvas and not of the wished-for one.
  const int wi = static_cast<int>(w), hi = static_cast<int>(h);
  return {Canvas(wi, hi), {wi * 0.5f, hi - footUp}};
}

// A sunflower on its stalk, its face turned a little to the light.
Stamp Sunflower(float r) {
  Stamp s = Standing(r * 3.0f, r * 5.2f, r * 0.3f);
  Canvas& c = s.picture;
  const int w = c.width(), h = c.height();
  const Vector2 foot = s.anchor, head{foot.x + r * 0.15f, foot.y - r * 3.6f};
  GroundShadow(c, foot.x + r * 0.3f, foot.y, r * 0.7f, r * 0.2f, r * 0.1f, Color(0.05f, 0.1f, 0, 0.4f));
  // The stalk ends at the head's centre and is painted before the petals and the disc, which cover
  // its end.
  Path stalk = StrokePolyline(QuadPoints(foot, {foot.x - r * 0.3f, foot.y - r * 2}, head, 10), r * 0.16f);
  c.FillPath(stalk, Paint(Rgb(0x3A8A2A)));
  for (const float side : {-1.0f, 1.0f}) {
    Path leaf;
    leaf.Ellipse(0, 0, r * 0.55f, r * 0.22f);
    // The left leaf grows at 1.4 r and the right one at 2.1 r above the ground, so they don't face
    // each other.
    const Vector2 at{foot.x + side * r * 0.45f - r * 0.1f, foot.y - r * (side < 0 ? 1.4f : 2.1f)};
    const Mask lm = Rasterize(leaf.Transformed(Affine::Translate(at.x, at.y) * Affine::Rotate(side * 0.5f)), w, h);
    c.Fill(Grow(lm, 1.0f), Paint(Rgb(0x1E5A18)));
    c.Fill(lm,
           Paint::Linear({at.x - r * 0.5f, at.y}, {at.x + r * 0.5f, at.y}, {{0, Rgb(0x8AD05A)}, {1, Rgb(0x2E7A22)}}));
  }
  Path petals;
  for (int i = 0; i < 14; ++i) {
    const float a = 2 * kPi * i / 14;
    const Path petal = Path().Ellipse(0, 0, r * 0.42f, r * 0.16f);
    // A petal lies along the x axis, is turned by its own angle and is then moved out by that same
    // angle, which makes it point away from the centre. Their inner ends, at 0.2 r, vanish under
    // the disc of 0.48 r.
    petals.Append(petal.Transformed(
        Affine::Translate(head.x + Mathf::Cos(a) * r * 0.62f, head.y + Mathf::Sin(a) * r * 0.62f) * Affine::Rotate(a)));
  }
  const Mask pm = Rasterize(petals, w, h);
  c.Fill(Grow(pm, 1.0f), Paint(Rgb(0x8A5200)));
  c.Fill(pm, Paint::Radial(head, r * 1.1f, {{0, Rgb(0xFF9A10)}, {0.6f, Rgb(0xFFD030)}, {1, Rgb(0xFFF080)}}));
  c.FillDisc(head, r * 0.48f,
             Paint::Radial({head.x - r * 0.15f, head.y - r * 0.15f}, r * 0.6f,
                           {{0, Rgb(0x8A5A2A)}, {0.7f, Rgb(0x5A3414)}, {1, Rgb(0x3A200A)}}));
  // Seeded by size, so each variant gets its own scatter of seeds: r = 15 gives 105 and r = 17.5
  // gives 122.
  Rng rng(static_cast<uint32_t>(r * 7));
  for (int i = 0; i < 10; ++i) {
    // Two declarators in one statement are evaluated in order, so dy takes the first random
    // number. Moving both calls into the Vector2 arguments would leave the order to the compiler.
    const float dy = rng.Uniform(-0.3f, 0.3f), dx = rng.Uniform(-0.3f, 0.3f);  // in the desktop build's order
    c.FillDisc(head + Vector2(dx * r, dy * r), r * 0.05f, Paint(Rgb(0xD8A050, 0.7f)));
  }
  return s;
}

// A round-armed cactus with its ribs and a pink flower on top.
Stamp Cactus(float r, bool twoArms) {
  Stamp s = Standing(r * 2.8f, r * 3.4f, r * 0.3f);
  Canvas& c = s.picture;
  const int w = c.width(), h = c.height();
  const Vector2 foot = s.anchor;
  GroundShadow(c, foot.x + r * 0.3f, foot.y - r * 0.02f, r * 0.75f, r * 0.2f, r * 0.1f, Color(0.3f, 0.15f, 0, 0.4f));
  const float t = r * 0.28f;  // half the trunk's width
  Path body;
  body.RoundRect(foot.x - t, foot.y - r * 2.7f, 2 * t, r * 2.7f, t);
  // The arm is a stroke that goes out sideways and then up. It starts on the trunk's centre line,
  // so the joint lies inside the trunk.
  body.Append(StrokePolyline(
      {{foot.x, foot.y - r * 1.1f}, {foot.x - r * 0.75f, foot.y - r * 1.1f}, {foot.x - r * 0.75f, foot.y - r * 1.9f}},
      t * 1.3f));
  // Rounds off the arm's tip. The radius of 0.65 t is half the stroke's 1.3 t, and the second arm
  // keeps the same relation with 0.6 t and 1.2 t, so change each pair together.
  body.Circle(foot.x - r * 0.75f, foot.y - r * 1.9f, t * 0.65f);
  if (twoArms) {
    body.Append(StrokePolyline(
        {{foot.x, foot.y - r * 1.5f}, {foot.x + r * 0.7f, foot.y - r * 1.5f}, {foot.x + r * 0.7f, foot.y - r * 2.2f}},
        t * 1.2f));
    body.Circle(foot.x + r * 0.7f, foot.y - r * 2.2f, t * 0.6f);
  }
  const Mask m = Rasterize(body, w, h);
  c.Fill(Grow(m, 1.4f), Paint(Rgb(0x14401C)));
  c.Fill(m, Paint::Linear({foot.x - r, 0}, {foot.x + r, 0},
                          {{0, Rgb(0x7ACA5A)}, {0.5f, Rgb(0x3E9A3A)}, {1, Rgb(0x1E6628)}}));
  PuffyLight(c, m, r * 1.2f, 0.4f, 0.1f);
  for (const float dx : {-0.45f, 0.0f, 0.45f}) {
    Path rib = StrokePolyline({{foot.x + dx * t, foot.y - r * 2.55f}, {foot.x + dx * t * 1.1f, foot.y}}, 1.3f);
    // Ribs are cut to the body's mask, since they are straight lines and the trunk's top is round.
    c.Fill(Multiply(Rasterize(rib, w, h), m), Paint(Rgb(0x1A5A22, 0.6f)));
  }
  // The flower sits just above the trunk, which ends at 2.7 r, and is painted last so that its
  // lower petals cover the tip.
  const Vector2 top{foot.x, foot.y - r * 2.72f};
  for (int i = 0; i < 5; ++i) {
    const float a = 2 * kPi * i / 5 - kPi / 2;
    c.FillDisc(top + Vector2(Mathf::Cos(a), Mathf::Sin(a)) * (r * 0.12f), r * 0.1f, Paint(Rgb(0xFF6AA8)));
  }
  c.FillDisc(top, r * 0.07f, Paint(Rgb(0xFFE060)));
  return s;
}

// A pond seen from above: open water with lily pads, or the same frozen over.
Stamp Pond(float rx, float ry, bool frozen, uint32_t seed) {
  // The 16 extra pixels leave 8 on each side, enough for the shore, which reaches 4 pixels beyond
  // the water.
  const int w = static_cast<int>(rx * 2 + 16), h = static_cast<int>(ry * 2 + 16);
  Stamp s{Canvas(w, h), {w * 0.5f, h * 0.5f}};
  Canvas& c = s.picture;
  const Vector2 mid = s.anchor;
  Rng rng(seed);
  Path shore;
  std::vector<Vector2> pts;
  for (int i = 0; i < 10; ++i) {
    // The ten shore points lie at 85 to 100 percent of the ellipse, so none of them passes rx or
    // ry, on which the canvas size is based.
    const float a = 2 * kPi * i / 10, k = rng.Uniform(0.85f, 1.0f);
    pts.push_back({mid.x + Mathf::Cos(a) * rx * k, mid.y + Mathf::Sin(a) * ry * k});
  }
  const Mask m = Rasterize(Path().RoundedPolygon(pts, rx * 0.35f), w, h);
  // Two grown copies under the water form the bank: a wide one of sand or snow and a narrow,
  // darker one for the waterline.
  c.Fill(Grow(m, 4), Paint(frozen ? Rgb(0xDCE8F4) : Rgb(0x7A6A3A)), 0.9f);
  c.Fill(Grow(m, 1.5f), Paint(frozen ? Rgb(0x8AA8C8) : Rgb(0x3A5A3A)));
  if (frozen)
    c.Fill(m, Paint::Linear({0, mid.y - ry}, {0, mid.y + ry}, {{0, Rgb(0xBEE4F8)}, {1, Rgb(0x7AB4E0)}}));
  else
    c.Fill(m, Paint::Radial(mid, rx, ry, {{0, Rgb(0x5ABCE8)}, {0.7f, Rgb(0x2A88C8)}, {1, Rgb(0x1A5A90)}}));
  // Light on the surface: streaks of glare, or cracks in the ice.
  for (int i = 0; i < 3; ++i) {
    // y is drawn before x. The number and order of draws are the same for water and ice, and only
    // the stroke's width and strength differ.
    const float y = mid.y + rng.Uniform(-0.5f, 0.4f) * ry, x = mid.x + rng.Uniform(-0.4f, 0.2f) * rx;
    Path streak = StrokePolyline({{x, y}, {x + rx * 0.35f, y - ry * 0.08f}}, frozen ? 1.2f : 2.5f);
    c.Fill(Multiply(Rasterize(streak, w, h), m), Paint(Color::white()), frozen ? 0.8f : 0.45f);
  }
  if (!frozen)
    for (int i = 0; i < 3; ++i) {
      const Vector2 at{mid.x + rng.Uniform(-0.55f, 0.55f) * rx, mid.y + rng.Uniform(-0.45f, 0.45f) * ry};
      const float pr = rx * rng.Uniform(0.12f, 0.17f);
      Path pad;
      pad.Ellipse(at.x, at.y, pr, pr * 0.7f);
      // A wedge with its tip at the pad's centre is cut out on the right side, which gives the
      // leaf its notch.
      const Mask lm = Subtract(
          Rasterize(pad, w, h),
          Rasterize(Path().RoundedPolygon({at, {at.x + pr, at.y - pr * 0.3f}, {at.x + pr, at.y + pr * 0.2f}}, 0), w,
                    h));
      c.Fill(Grow(lm, 1.0f), Paint(Rgb(0x14501C)));
      c.Fill(lm,
             Paint::Radial({at.x - pr * 0.3f, at.y - pr * 0.3f}, pr * 1.3f, {{0, Rgb(0x9AE06A)}, {1, Rgb(0x2E8A2E)}}));
      // One blossom per pond, on the first pad. Later pads may overlap it, as each is painted in
      // turn.
      if (i == 0) c.FillDisc({at.x - pr * 0.2f, at.y - pr * 0.1f}, pr * 0.35f, Paint(Rgb(0xFFA8D0)));
    }
  return s;
}

// Reeds with their brown heads.
Stamp Reeds(float r, uint32_t seed) {
  Stamp s = Standing(r * 2.2f, r * 3.0f, 2.0f);
  Canvas& c = s.picture;
  Rng rng(seed);
  for (int i = 0; i < 5; ++i) {
    // Each reed takes its random numbers in a fixed order: foot, lean, then height. The next one
    // continues the same sequence, so an added draw changes the reeds that follow.
    const float x = s.anchor.x + rng.Uniform(-0.5f, 0.5f) * r, lean = rng.Uniform(-0.35f, 0.35f) * r;
    const float top = s.anchor.y - r * rng.Uniform(1.9f, 2.7f);
    c.FillPath(StrokePolyline({{x, s.anchor.y}, {x + lean, top}}, 2.0f), Paint(Rgb(0x4A8A2A)));
    if (i % 2 == 0) {
      Path head;
      // Nine tenths of the lean brings the brown head over the stem close to its tip. Only reeds
      // 0, 2 and 4 carry one.
      head.RoundRect(x + lean * 0.9f - 3.5f, top + r * 0.1f, 7, r * 0.55f, 3.5f);
      c.FillPath(head, Paint::Linear({x - 4, 0}, {x + 4, 0}, {{0, Rgb(0xA0663A)}, {1, Rgb(0x5A3418)}}));
    }
  }
  return s;
}

// A lollipop tree: a striped swirl on a white stick.
Stamp Lollipop(float r, Color a, Color b) {
  Stamp s = Standing(r * 2.4f, r * 3.6f, r * 0.3f);
  Canvas& c = s.picture;
  const int w = c.width(), h = c.height();
  const Vector2 foot = s.anchor, head{foot.x, foot.y - r * 2.3f};
  GroundShadow(c, foot.x + r * 0.25f, foot.y, r * 0.7f, r * 0.2f, r * 0.1f, Color(0.3f, 0.05f, 0.2f, 0.35f));
  Path stick;
  // The stick starts at the centre of the disc, which is painted over its upper part, so no joint
  // shows.
  stick.RoundRect(foot.x - r * 0.09f, head.y, r * 0.18f, foot.y - head.y, r * 0.08f);
  c.FillPath(stick,
             Paint::Linear({foot.x - r * 0.09f, 0}, {foot.x + r * 0.09f, 0}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xC8B8C8)}}));
  Path disc;
  disc.Circle(head.x, head.y, r);
  const Mask dm = Rasterize(disc, w, h);
  c.Fill(Grow(dm, 1.5f), Paint(Darken(a, 0.55f)));
  c.Fill(dm, Paint(b));
  std::vector<Vector2> spiral;
  for (int i = 0; i <= 90; ++i) {
    // The angle makes three full turns while the radius grows evenly to r. Neighbouring turns are
    // r / 3 apart and the stripe is 0.22 r wide, so about 0.11 r of the other colour shows between
    // them.
    const float t = i / 90.0f, ang = t * 6 * kPi;
    spiral.push_back(head + Vector2(Mathf::Cos(ang), Mathf::Sin(ang)) * (r * t));
  }
  // The stroke is wider than the line it follows and would stick out at the spiral's outer end, so
  // it is cut to the disc.
  c.Fill(Multiply(Rasterize(StrokePolyline(spiral, r * 0.22f), w, h), dm), Paint(a));
  PuffyLight(c, dm, r * 2, 0.4f);
  Gloss(c, dm, r * 2, 0.6f);
  return s;
}

// A cluster of glowing crystals.
Stamp Crystals(float r, Color tint, uint32_t seed) {
  Stamp s = Standing(r * 3.0f, r * 3.0f, r * 0.4f);
  Canvas& c = s.picture;
  const int w = c.width(), h = c.height();
  const Vector2 foot = s.anchor;
  // The glow is painted first so that the crystals stand in front of it.
  Glow(c, {foot.x, foot.y - r * 0.8f}, r * 1.4f, WithAlpha(tint, 0.35f), Blend::Screen);
  Rng rng(seed);
  for (int i = 0; i < 4; ++i) {
    // The four shards fan out at about -0.48, -0.16, 0.16 and 0.48 radians, with a small random
    // change. The middle two are the longest.
    const float lean = (i - 1.5f) * 0.32f + rng.Uniform(-0.1f, 0.1f);
    const float len = r * (i == 1 || i == 2 ? rng.Uniform(1.5f, 1.9f) : rng.Uniform(0.9f, 1.2f));
    const float half = r * 0.22f;
    // A shard stands on the origin, so turning it swings it around its base. The move that follows
    // then sets the base on the ground.
    const Path shard =
        Path().RoundedPolygon({{-half, 0}, {-half, -len}, {0, -len - half * 1.4f}, {half, -len}, {half, 0}}, 1.5f);
    const Mask m =
        Rasterize(shard.Transformed(Affine::Translate(foot.x + (i - 1.5f) * r * 0.3f, foot.y) * Affine::Rotate(lean)),
                  w, h);
    c.Fill(Grow(m, 1.2f), Paint(Darken(tint, 0.6f)));
    c.Fill(m, Paint::Linear({foot.x - r, 0}, {foot.x + r, 0},
                            {{0, Lighten(tint, 0.7f)}, {0.5f, tint}, {1, Darken(tint, 0.35f)}}));
    // The shifted copy is taken away from the left side, which leaves a bright left edge that
    // matches the light end of the gradient.
    c.Fill(Subtract(m, Shift(m, half * 0.6f, 0)), Paint(Color::white()), 0.45f, Blend::Screen);
  }
  Twinkle(c, {foot.x - r * 0.2f, foot.y - r * 1.6f}, r * 0.3f, 0.8f);
  return s;
}

// The pictures of one kind of decoration, in their variants. Each kind is painted when a tile first
// needs it, so the first screens of the map do not pay for the scenery of the parts far above.
std::vector<Stamp> MakeStamps(Decor d) {
  std::vector<Stamp> v;
  const Palette sandstone{Rgb(0xD07A44), Rgb(0xF8C088), Rgb(0x7A3A1A), Rgb(0xE89A60)};
  // Calls the painter with 0 up to n - 1, and the painters derive size, colour and seed from that
  // number. How many stamps a kind gets here has to match VariantCount.
  const auto each = [&v](int n, const std::function<Stamp(int)>& make) {
    for (int i = 0; i < n; ++i) v.push_back(make(i));
  };
  // The radii of the three tree variants: 48, 57 and 66 pixels. Pink and blossom trees scale them
  // down a little.
  const auto tree = [](int i) { return 48 + i * 9.0f; };
  switch (d) {
    case Decor::TreeRound:
      each(3, [&](int i) { return RoundTree(tree(i), Rgb(0x45A83A), Rgb(0x9AE06A), Rgb(0x1E5E26), 11 + i); });
      break;
    case Decor::TreeAutumn:
      each(3, [&](int i) {
        return i == 1 ? RoundTree(tree(i), Rgb(0xE0842A), Rgb(0xFFD070), Rgb(0x8A3A12), 21 + i)
                      : RoundTree(tree(i), Rgb(0xD8B42E), Rgb(0xFFF08A), Rgb(0x8A6414), 21 + i);
      });
      break;
    case Decor::TreePink:
      each(3, [&](int i) { return RoundTree(tree(i) * 0.9f, Rgb(0xF08AC0), Rgb(0xFFD6EC), Rgb(0xA8407A), 31 + i); });
      break;
    case Decor::TreeBlossom:
      each(3, [&](int i) { return RoundTree(tree(i) * 0.95f, Rgb(0xFBE4EE), Rgb(0xFFFFFF), Rgb(0xD09AB4), 41 + i); });
      break;
    case Decor::Fir: each(3, [](int i) { return Fir(46 + i * 8.0f); }); break;
    case Decor::SnowFir: each(3, [](int i) { return Fir(46 + i * 8.0f, true); }); break;
    case Decor::Bush: each(3, [](int i) { return Bush(30 + i * 5.0f, 0, Rgb(0xE0203C), 51 + i); }); break;
    case Decor::BerryBush:
      // Berry count and size grow with the variant, and the third one bears violet-blue berries
      // instead of red.
      each(3, [](int i) { return Bush(32 + i * 5.0f, 6 + i, i == 2 ? Rgb(0x5A3AD0) : Rgb(0xE0203C), 61 + i); });
      break;
    case Decor::Flower:
      for (const uint32_t c : {0xFFFFFFu, 0xFFC8EAu, 0xFFF0A0u, 0xC8B4FFu}) v.push_back(Flower(Rgb(c), 9));
      break;
    case Decor::Mushroom:
      v.push_back(Mushroom(15, Rgb(0xE8302C)));
      v.push_back(Mushroom(12, Rgb(0xE07A2A)));
      break;
    case Decor::GiantMushroom:
      v.push_back(Mushroom(34, Rgb(0x9A4AD0)));
      v.push_back(Mushroom(30, Rgb(0xE8302C)));
      v.push_back(Mushroom(26, Rgb(0x3A9AE0)));
      break;
    case Decor::Rock: each(3, [](int i) { return Rock(16 + i * 5.0f, 71 + i); }); break;
    case Decor::RedRock: each(3, [&](int i) { return Rock(20 + i * 7.0f, 81 + i, sandstone); }); break;
    case Decor::Sunflower: each(3, [](int i) { return Sunflower(15 + i * 2.5f); }); break;
    case Decor::Cactus: each(3, [](int i) { return Cactus(30 + i * 6.0f, i != 1); }); break;
    case Decor::Pond: each(3, [](int i) { return Pond(62 + i * 14.0f, 34 + i * 7.0f, false, 91 + i); }); break;
    case Decor::IcePond: each(3, [](int i) { return Pond(62 + i * 14.0f, 34 + i * 7.0f, true, 95 + i); }); break;
    case Decor::Reed: each(3, [](int i) { return Reeds(18 + i * 3.0f, 101 + i); }); break;
    case Decor::Lollipop:
      each(3, [](int i) {
        return Lollipop(30 + i * 5.0f, i == 1 ? Rgb(0x3AB0F0) : Rgb(0xF03A7A), i == 2 ? Rgb(0xFFE070) : Rgb(0xFFF4FA));
      });
      break;
    case Decor::Crystal:
      each(3, [](int i) { return Crystals(24 + i * 5.0f, i == 1 ? Rgb(0xB47AF8) : Rgb(0x5AD8F0), 111 + i); });
      break;
    // None shares the tufts so that no kind ever yields an empty list, from which StampOf could
    // not pick anything.
    case Decor::Tuft:
    case Decor::None:
      v.push_back(GrassTuft(Rgb(0x2E7A2E, 0.7f)));
      v.push_back(GrassTuft(Rgb(0xA8E070, 0.6f)));
      break;
  }
  return v;
}

// Repeats the list sizes of MakeStamps so that planting can choose a variant without painting
// anything. A number too low leaves stamps unused. One too high is caught by the clamp in StampOf
// and shows the last stamp more often.
int VariantCount(Decor d) {
  switch (d) {
    case Decor::Flower: return 4;
    case Decor::Mushroom:
    case Decor::Tuft:
    case Decor::None: return 2;
    default: return 3;
  }
}

const Stamp& StampOf(Decor d, int variant) {
  // One slot per kind, the + 1 making room for None itself. An empty slot means the kind has not
  // been painted yet. Once filled, a slot is left alone, so references returned from here stay
  // valid.
  static std::array<std::vector<Stamp>, static_cast<size_t>(Decor::None) + 1> made;
  std::vector<Stamp>& kind = made[static_cast<size_t>(d)];
  if (kind.empty()) kind = MakeStamps(d);
  return kind[static_cast<size_t>(std::clamp(variant, 0, static_cast<int>(kind.size()) - 1))];
}

// A plan entry without pixels. The stamp is looked up only when a tile paints it.
struct Placed {
  Decor kind;
  int variant;
  Vector2 at;  // world units: the ground point
};

// Flat things are painted before all standing ones. By height alone, a pond lower on the map would
// be drawn over the foot of a tree behind it.
bool LiesFlat(Decor d) { return d == Decor::Tuft || d == Decor::Flower || d == Decor::Pond || d == Decor::IcePond; }

// Everything that grows in the grove, back to front (higher on the map first, so nearer things
// overlap those behind them). Each part is planted with a random source of its own, so that the
// parts below keep their look when parts are added above.
const std::vector<Placed>& Decorations() {
  // The lambda runs once, on the first call, and all tiles then read the same list. A tree on a
  // border thus appears at the same spot in both tiles.
  static const std::vector<Placed> all = [] {
    const GroveMap& map = GroveLayout();
    std::vector<Placed> out;
    std::vector<Vector2> keepClear;  // level stones and signs
    // levelPoint holds indices into the road, so this gathers the places of the level stones
    // themselves.
    for (int p : map.levelPoint) keepClear.push_back(map.road[static_cast<size_t>(p)]);
    auto clearOf = [&](Vector2 at, float roadGap, float spotGap) {
      // The road gap counts from the road's centre line, while the second gap counts from the
      // level stones.
      if (DistanceToRoad(at) < roadGap) return false;
      for (Vector2 k : keepClear)
        if ((k - at).magnitude() < spotGap) return false;
      // Signs need more room than stones: the protected circle is 0.9 wider and centred 0.7 to the
      // right of the post. With a spot gap of 1.3 nothing is planted within 2.2 units of that
      // point.
      for (Vector2 s : map.signs)
        if ((Vector2(s.x + 0.7f, s.y) - at).magnitude() < spotGap + 0.9f) return false;
      return true;
    };
    // Declared outside the loop, so plants also keep their distance from those of the part below.
    // A part sees only what was planted before it and so can't disturb the lower ones.
    std::vector<Placed> big;
    for (int section = 0; section < kGroups; ++section) {
      const Scenery& scene = kScenery[static_cast<size_t>(section)];
      Rng rng(4711 + 97 * static_cast<uint32_t>(section));
      // The lowest part reaches below the map's foot, the highest past its top.
      const float y0 = section == 0 ? -0.5f : section * kSectionHeight;
      const float y1 = section == kGroups - 1 ? map.top + 1.0f : (section + 1) * kSectionHeight;
      // Takes one random number even when the share is 0, so changing a share doesn't by itself
      // shift the numbers that follow.
      const auto pick = [&rng](Decor first, Decor second, float share) {
        return rng.Uniform() < share ? second : first;
      };
      // The number of tries is not the number of plants: a spot that fails is dropped and not
      // replaced, so narrow places get fewer. Kind and variant are drawn only for accepted spots.
      // Changing any gap therefore changes the random numbers, and with them the look, of the rest
      // of that part.
      auto place = [&](Decor first, Decor second, float share, int tries, float roadGap, float spotGap, float minApart,
                       float xMin, float xMax) {
        for (int i = 0; i < tries; ++i) {
          const float side = rng.Uniform() < 0.5f ? -1.0f : 1.0f;
          // The x range is a distance from the map's middle, applied to a random side. The trees'
          // range of 2.3 to 4.4 passes the map's half width of 4, so some are cut by its edge.
          const Vector2 at{side * rng.Uniform(xMin, xMax), rng.Uniform(y0, y1)};
          if (!clearOf(at, roadGap, spotGap)) continue;
          bool crowded = false;
          for (const Placed& b : big)
            if ((b.at - at).magnitude() < minApart) crowded = true;
          if (crowded) continue;
          const Decor k = pick(first, second, share);
          const Placed p{k, rng.Range(0, VariantCount(k)), at};
          // The first list is for keeping distance, the second is what gets painted.
          big.push_back(p);
          out.push_back(p);
        }
      };
      // The largest things come first while there is room, and each later pass fits in around
      // them. After the number of tries come the gap to the road, the gap to stones and signs, the
      // distance to other large plants and the x range.
      if (scene.feature != Decor::None) place(scene.feature, scene.feature, 0, 14, 1.9f, 1.8f, 2.2f, 1.6f, 3.2f);
      place(scene.tree, scene.otherTree, scene.otherTreeShare, 65, 1.5f, 1.3f, 1.5f, 2.3f, 4.4f);
      place(scene.tree, scene.otherTree, scene.otherTreeShare, 22, 1.7f, 1.5f, 1.8f, 0.0f, 2.6f);
      place(scene.bush, scene.otherBush, scene.otherBushShare, 40, 0.95f, 0.95f, 1.0f, 0.0f, 4.2f);
      place(scene.rock, scene.rock, 0, 10, 0.8f, 0.9f, 0.9f, 0.0f, 3.9f);
      // Small things may sit anywhere off the road.
      for (int i = 0; i < 105; ++i) {
        // The height is limited to 0.3 beyond the map's ends, less than the large plants get, as
        // small things farther out would hardly be seen.
        const Vector2 at{rng.Uniform(-4.0f, 4.0f), rng.Uniform(std::max(y0, -0.3f), std::min(y1, map.top + 0.3f))};
        // One roll decides between three outcomes. With shares of 0.22 and 0.08, a roll of 0.1
        // gives the first kind, 0.25 the second and 0.5 a tuft.
        const float roll = rng.Uniform();
        Decor k = Decor::Tuft;
        if (roll < scene.smallShare)
          k = scene.small;
        else if (roll < scene.smallShare + scene.otherSmallShare)
          k = scene.otherSmall;
        const float gap = k == Decor::Tuft ? 0.5f : 0.6f;
        if (!clearOf(at, gap, 0.6f)) continue;
        // Small things are not entered among the large ones, so they neither keep a distance from
        // each other nor push anything away.
        out.push_back({k, rng.Range(0, VariantCount(k)), at});
      }
    }
    // The stable sort keeps plants of equal height in planting order, so overlaps come out the
    // same wherever this runs.
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
      // Flat things (ponds, flowers, tufts) first, then the rest from the top of the map down.
      const bool la = LiesFlat(a.kind), lb = LiesFlat(b.kind);
      if (la != lb) return la;
      return a.at.y > b.at.y;
    });
    return out;
  }();
  return all;
}

// ---------------------------------------------------------------------------------------------
// Tiles

struct TileFrame {
  float top;  // world y of the tile's upper edge
  // Size in full pixels, including the margins MakeGroveTile adds above and below.
  int w, h;
  // World x is 0 in the middle of the map and world y grows upwards, so x is moved by half the
  // width and y is flipped. The point (-4, top) becomes pixel (0, 0). A scale of 0.5 serves the
  // half-size ground.
  Vector2 ToPixel(Vector2 world, float scale = 1) const {
    return {(world.x + kMapWidth / 2) * kPpu * scale, (top - world.y) * kPpu * scale};
  }
};

std::vector<Vector2> RoadPixels(const TileFrame& f, float scale) {
  std::vector<Vector2> out;
  // The slack of 2 units on both sides carries the road past the picture's edges, so the ends of
  // the stroke stay out of view.
  const float bottom = f.top - f.h / kPpu;
  for (Vector2 p : RoadLine())
    if (p.y < f.top + 2 && p.y > bottom - 2) out.push_back(f.ToPixel(p, scale));
  return out;
}

// The tile's first layer: the picture is the ground enlarged, so it is made as that and not
// drawn onto a second full-size canvas.
Canvas PaintGround(const TileFrame& f) {
  // Soft, so painted at half size.
  const int w = f.w / 2, h = f.h / 2;
  Canvas g(w, h);
  g.Shade([&](int x, int y) {
    // Each pixel here covers two by two of the final ones, hence the factor 2, and the added half
    // samples the pixel's middle.
    const float wx = (x + 0.5f) * 2 / kPpu - kMapWidth / 2, wy = f.top - (y + 0.5f) * 2 / kPpu;
    const Ground ground = GroundAt(wy);
    // Broad patches and finer detail, weighted 0.65 and 0.35 so that the sum stays between 0 and
    // 1. Both read world positions, which is what makes the pattern run on from tile to tile.
    const float n = 0.65f * Noise(wx * 0.55f, wy * 0.55f, 3) + 0.35f * Noise(wx * 1.6f, wy * 1.6f, 9);
    Color col = Lerp(ground.dark, ground.light, SmoothStep(0.2f, 0.8f, n));
    // The edges of the map fall into shade.
    const float edge = SmoothStep(2.6f, 4.1f, std::fabs(wx));
    // The shade starts 2.6 units from the middle and never takes more than 55 percent, so the
    // ground's own pattern still shows at the edge.
    col = Lerp(col, Darken(ground.dark, 0.35f), edge * 0.55f);
    return col;
  });
  // The grass is trodden lighter along the road.
  const std::vector<Vector2> road = RoadPixels(f, 0.5f);
  if (road.size() >= 2) {
    // The width is not halved for the half-size picture, so after enlarging the band is 2.8 road
    // widths, about 2.2 units. The blur then lets it fade into the grass.
    const Mask worn = Blur(Rasterize(StrokePolyline(road, kRoadWidth * kPpu * 1.4f), w, h), 9);
    g.Fill(worn, Paint(Rgb(0xE8F0A0)), 0.22f, Blend::Screen);
  }
  return g.Resized(f.w, f.h);
}

void PaintRoad(Canvas& c, const TileFrame& f) {
  const std::vector<Vector2> road = RoadPixels(f, 1);
  // A stroke needs two points. Leaving here also skips the pebbles.
  if (road.size() < 2) return;
  const float width = kRoadWidth * kPpu;
  const Mask m = Rasterize(StrokePolyline(road, width), f.w, f.h);
  // From back to front: shadow, dark border, sandy surface. The border is the road grown by 2.5
  // pixels, so just its rim stays visible.
  c.Shadow(m, 4, 0, 3, Color(0.1f, 0.16f, 0.02f, 0.45f));
  c.Fill(Grow(m, 2.5f), Paint(Rgb(0x7A5A2A)));
  // The sand's grain is noise at the pixel's world position, like the grass, so the surface
  // continues across tiles.
  c.Fill(m, Paint::Custom([&f](float x, float y) {
           const float wy = f.top - y / kPpu, wx = x / kPpu - kMapWidth / 2;
           const float n = Noise(wx * 3.1f, wy * 3.1f, 17);
           return Lerp(Rgb(0xD8B06A), Rgb(0xF2D898), n);
         }));
  // A lighter, well-trodden middle and a darker rim.
  const Mask middle = Blur(Rasterize(StrokePolyline(road, width * 0.45f), f.w, f.h), 5);
  // The blur spreads the light middle beyond its stroke, so it is cut back to the road's mask.
  c.Fill(Multiply(middle, m), Paint(Rgb(0xFFF0C0)), 0.35f);
  // Taking the shrunk road from the full one leaves a band 4 pixels wide along both edges.
  c.Fill(Subtract(m, Shrink(m, 4)), Paint(Rgb(0x9A7236)), 0.5f);
  // Pebbles along the road.
  const float bottom = f.top - f.h / kPpu;
  Rng rng(99);
  const auto& line = RoadLine();
  for (size_t i = 0; i + 1 < line.size(); i += 2) {
    // All five numbers are drawn before the test for visibility, and the loop walks the whole road
    // each time. Each pebble therefore looks the same in every tile. Skipping sooner would shift
    // the sequence and break the match where tiles meet.
    const float ox = rng.Uniform(-0.3f, 0.3f), oy = rng.Uniform(-0.12f, 0.12f), r = rng.Uniform(1.6f, 3.2f);
    const float tone = rng.Uniform();
    // The slack of 0.2 allows for the pebble's own offset of up to 0.12, which can carry it into
    // view from beyond the edge.
    if (line[i].y > f.top + 0.2f || line[i].y < bottom - 0.2f) continue;
    const Vector2 p = f.ToPixel({line[i].x + ox, line[i].y + oy});
    c.FillDisc(p + Vector2(0.6f, 0.8f), r, Paint(Rgb(0x6A4A1E, 0.45f)));
    c.FillDisc(p, r, Paint(Lerp(Rgb(0xB89464), Rgb(0xF4E4C4), tone)));
  }
}

void PaintDecorations(Canvas& c, const TileFrame& f) {
  const float bottom = f.top - f.h / kPpu;
  for (const Placed& d : Decorations()) {
    // Nothing the grove grows stands more than four units tall or reaches two below its foot.
    if (d.at.y > f.top + 2 || d.at.y < bottom - 4) continue;
    // Asked for only after the rough height test, so kinds growing far from this tile are not
    // painted on its account.
    const Stamp& s = StampOf(d.kind, d.variant);
    const Vector2 p = f.ToPixel(d.at);
    const float x = p.x - s.anchor.x, y = p.y - s.anchor.y;
    // The exact test: the stamp's rectangle, placed with its anchor on the ground point, must
    // touch the canvas.
    if (x > f.w || y > f.h || x + s.picture.width() < 0 || y + s.picture.height() < 0) continue;
    c.DrawCanvas(s.picture, x, y);
  }
}

SpritePtr MakeGroveTile(int tile) {
  const GroveMap& map = GroveLayout();
  // Rounded to the nearest pixel, since a plain cast could lose one when the product falls just
  // short of a whole number.
  const int w = static_cast<int>(std::lround(kMapWidth * kPpu)),
            h = static_cast<int>(std::lround(map.tileHeight * kPpu));
  // Painted with a margin above and below, so that blurs and the half-size ground see what lies
  // beyond the tile's edges just as the next tile does: the tiles meet without a seam.
  constexpr int kMargin = 32;
  // Tile 0 is the lowest one. The frame's upper edge is the tile's own, raised by the margin, and
  // the height grows by the margin at both ends, so world positions still map to the right pixels.
  TileFrame f{map.bottom + (tile + 1) * map.tileHeight + kMargin / kPpu, w, h + 2 * kMargin};
  Canvas painted = PaintGround(f);
  PaintRoad(painted, f);
  PaintDecorations(painted, f);
  // Cuts the margins off again: the picture starts kMargin rows down and has the tile's true
  // height.
  return Finish("grove_tile_" + std::to_string(tile), painted.ToImage(0, kMargin, w, h));
}

// ---------------------------------------------------------------------------------------------
// What stands on the map

SpritePtr MakeSpot(MapSpot state) {
  const int S = 76;
  Canvas c(S, S);
  const Vector2 mid{S * 0.5f, S * 0.46f};
  // A round stepping stone set into the road, with a sweet disc on top.
  Path stone;
  // The stone is wider than the disc and centred 6 pixels lower. It reaches 33 pixels below the
  // disc's centre against the disc's 26, so its front edge shows.
  stone.Ellipse(mid.x, mid.y + 6, 32, 27);
  const Mask sm = Rasterize(stone, S, S);
  c.Shadow(sm, 2.5f, 0, 3, Color(0.1f, 0.08f, 0.0f, 0.5f));
  const Palette rock{Rgb(0x9A8C78), Rgb(0xE4DCC8), Rgb(0x4A4034), Rgb(0xBCB09C)};
  CandyLook flat;
  flat.shadow = 0;
  flat.gloss = 0.15f;
  Candy(c, sm, rock, 60, flat);
  Path disc;
  disc.Circle(mid.x, mid.y, 26);
  const Mask dm = Rasterize(disc, S, S);
  Palette p;
  switch (state) {
    case MapSpot::Locked: p = {Rgb(0x7C8088), Rgb(0xC0C4CC), Rgb(0x3A3E46), Rgb(0x9A9EA8)}; break;
    case MapSpot::Open: p = {Rgb(0xE8338E), Rgb(0xFFA6D6), Rgb(0x7A0A4A), Rgb(0xFF60B0)}; break;
    case MapSpot::Completed: p = {Rgb(0xFFB21E), Rgb(0xFFF0A0), Rgb(0xA05A00), Rgb(0xFFD860)}; break;
  }
  // Between stone and disc on purpose: the light falls on the stone, while the disc keeps its own
  // colours.
  if (state == MapSpot::Open) Glow(c, mid, 36, Rgb(0xFFF0B0, 0.55f), Blend::Screen);
  CandyLook look;
  look.shadow = 0.3f;
  look.gloss = 0.8f;
  Candy(c, dm, p, 52, look);
  // Indexed by the state's value, so the names must follow the order of MapSpot.
  static const char* kNames[] = {"spot_locked", "spot_open", "spot_completed"};
  return Finish(kNames[static_cast<int>(state)], c);
}

// A wooden signpost: a post and a board pointing up the road, a leafy garland on top.
SpritePtr MakeSign() {
  const int w = 110, h = 128;
  Canvas c(w, h);
  const float footX = w * 0.5f, footY = h - 6.0f;
  GroundShadow(c, footX + 6, footY - 1, 30, 8, 4, Color(0.05f, 0.12f, 0.02f, 0.45f));
  Path post;
  // The post begins at 40, behind the board that spans 18 to 62, so its upper end is hidden once
  // the board is painted.
  post.RoundRect(footX - 6, 40, 12, footY - 40, 4);
  const Mask pm = Rasterize(post, w, h);
  c.Fill(Grow(pm, 1.4f), Paint(Rgb(0x3A2210)));
  c.Fill(pm, Paint::Linear({footX - 6, 0}, {footX + 6, 0},
                           {{0, Rgb(0x9A6232)}, {0.5f, Rgb(0xC08850)}, {1, Rgb(0x6A3E1E)}}));
  // The board is an arrow.
  Path board;
  board.RoundedPolygon({{10, 18}, {82, 18}, {102, 40}, {82, 62}, {10, 62}}, 5);
  const Mask bm = Rasterize(board, w, h);
  c.Shadow(bm, 2.5f, 0, 3, Color(0.1f, 0.05f, 0, 0.5f));
  c.Fill(Grow(bm, 1.6f), Paint(Rgb(0x3A2210)));
  c.Fill(bm, Paint::Linear({0, 18}, {0, 62}, {{0, Rgb(0xE0A866)}, {0.55f, Rgb(0xC08044)}, {1, Rgb(0x94582A)}}));
  for (const float y : {30.0f, 45.0f}) {
    Path grain = StrokePolyline({{16, y}, {44, y + 2}, {76, y - 1}}, 1.2f);
    c.FillPath(grain, Paint(Rgb(0x7A4A20, 0.45f)));
  }
  // A strip 3 pixels high along the board's upper edges, lightened as if lit from above.
  c.Fill(Subtract(bm, Shift(bm, 0, 3)), Paint(Color::white()), 0.35f, Blend::Screen);
  // Leaves and a berry on the board's corner.
  for (int i = 0; i < 4; ++i) {
    // Four leaves, 7 pixels apart, each turned further than the last, so they follow the board's
    // corner like a garland.
    const float a = -0.5f + i * 0.55f;
    const Vector2 at{18 + i * 7.0f, 18 - Mathf::Sin(a) * 3};
    Path leaf;
    leaf.Ellipse(0, 0, 9, 4.5f);
    const Path placed = leaf.Transformed(Affine::Translate(at.x, at.y) * Affine::Rotate(a - 0.4f));
    const Mask lm = Rasterize(placed, w, h);
    c.Fill(Grow(lm, 1.0f), Paint(Rgb(0x145A18)));
    c.Fill(lm, Paint::Linear({at.x - 8, at.y}, {at.x + 8, at.y}, {{0, Rgb(0x9AE06A)}, {1, Rgb(0x3A9A34)}}));
  }
  c.FillDisc({44, 17}, 6, Paint::Radial({42, 15}, 7, {{0, Rgb(0xFF9AB0)}, {0.45f, Rgb(0xE0203C)}, {1, Rgb(0x7A0820)}}));
  // The last argument is the post's foot as a fraction of the picture: half the width and 122 /
  // 128 of the height. Changing the canvas size keeps it right, because both values are computed.
  return Finish("group_sign", c, {footX / w, footY / h});
}

// A mossy tree stump, for a group still out of reach.
SpritePtr MakeStump() {
  const int w = 110, h = 100;
  Canvas c(w, h);
  const float footX = w * 0.5f, footY = h - 8.0f;
  GroundShadow(c, footX + 5, footY, 40, 9, 4, Color(0.05f, 0.12f, 0.02f, 0.45f));
  Path body;
  body.MoveTo(footX - 40, footY);
  // The sides run from 30 pixels off the centre at the cut to 40 at the ground, and the bottom
  // edge bulges down slightly to look round.
  body.CubicTo(footX - 34, footY - 10, footX - 30, footY - 30, footX - 30, footY - 46);
  body.LineTo(footX + 30, footY - 46);
  body.CubicTo(footX + 30, footY - 30, footX + 34, footY - 10, footX + 40, footY);
  body.QuadTo(footX, footY + 6, footX - 40, footY);
  body.Close();
  const Mask bm = Rasterize(body, w, h);
  c.Fill(Grow(bm, 1.5f), Paint(Rgb(0x2A180A)));
  c.Fill(bm, Paint::Linear({footX - 40, 0}, {footX + 40, 0},
                           {{0, Rgb(0x5A3618)}, {0.4f, Rgb(0x8A5A2E)}, {1, Rgb(0x3E2410)}}));
  for (int i = -2; i <= 2; ++i) {
    // The bark lines spread from steps of 11 at the top to 12.5 at the bottom, which follows the
    // widening trunk.
    Path bark = StrokePolyline({{footX + i * 11.0f, footY - 44}, {footX + i * 12.5f, footY - 4}}, 1.6f);
    c.FillPath(bark, Paint(Rgb(0x2A1808, 0.45f)));
  }
  // The cut top with its rings.
  Path top;
  // Centred on the body's upper edge and just as wide, so it hides the straight line where the
  // trunk was cut off.
  top.Ellipse(footX, footY - 46, 30, 10);
  const Mask tm = Rasterize(top, w, h);
  c.Fill(Grow(tm, 1.2f), Paint(Rgb(0x4A2E14)));
  c.Fill(tm,
         Paint::Radial({footX, footY - 46}, 30, 10, {{0, Rgb(0xF0D29A)}, {0.6f, Rgb(0xD8AE70)}, {1, Rgb(0xB88850)}}));
  for (const float k : {0.35f, 0.65f}) {
    Path ring;
    ring.Ellipse(footX, footY - 46, 30 * k, 10 * k);
    // The inner ellipse runs backwards and cuts the middle out. The ring is 1.2 pixels wide at the
    // sides but 0.6 at top and bottom, as suits a circle seen at a slant.
    ring.Append(Path().Ellipse(footX, footY - 46, 30 * k - 1.2f, 10 * k - 0.6f).Reversed());
    c.FillPath(ring, Paint(Rgb(0x9A6A38, 0.7f)));
  }
  // Moss on one side.
  Path moss;
  moss.Circle(footX - 30, footY - 12, 11);
  moss.Circle(footX - 22, footY - 4, 9);
  moss.Circle(footX - 36, footY - 2, 7);
  // The moss may pass the bark by 3 pixels, so it looks as if it lies on the stump, and anything
  // farther out is cut away.
  const Mask mm = Multiply(Rasterize(moss, w, h), Grow(bm, 3));
  c.Fill(mm, Paint::Radial({footX - 30, footY - 16}, 18, {{0, Rgb(0x9AD45A)}, {1, Rgb(0x3A7A2A)}}));
  return Finish("group_stump", c, {footX / w, footY / h});
}

// The player's marker: a round raspberry sprite with a leafy cap, walking on two little feet.
SpritePtr MakeCharacter() {
  const int w = 84, h = 96;
  Canvas c(w, h);
  const float cx = w * 0.5f, footY = h - 5.0f;
  GroundShadow(c, cx, footY - 1, 24, 6, 3, Color(0.05f, 0.1f, 0.02f, 0.5f));
  // Feet.
  for (const float dx : {-11.0f, 11.0f}) {
    Path foot;
    foot.Ellipse(cx + dx, footY - 4, 9, 5);
    const Mask fm = Rasterize(foot, w, h);
    c.Fill(Grow(fm, 1.2f), Paint(Rgb(0x3A0A18)));
    c.Fill(fm, Paint::Linear({0, footY - 9}, {0, footY}, {{0, Rgb(0xFF8A3A)}, {1, Rgb(0xC04A10)}}));
  }
  // Body.
  const Vector2 body{cx, footY - 34};
  // The body's circle ends 7 pixels above the foot line and the feet begin 9 above it. As the body
  // is painted later, it covers their tops and joins them.
  Path round;
  round.Circle(body.x, body.y, 27);
  const Mask bm = Rasterize(round, w, h);
  const Palette berry{Rgb(0xF0306A), Rgb(0xFFB0C8), Rgb(0x7A0830), Rgb(0xFF6A98)};
  Candy(c, bm, berry, 54);
  // Drupelets.
  for (int ring = 0; ring < 3; ++ring)
    for (int i = 0; i < 6 + ring * 2; ++i) {
      // The rings hold 6, 8 and 10 spots at 8, 15.5 and 23 pixels. Each ring is turned by a
      // further 0.4 radians so that the spots don't line up in rows.
      const float a = 2 * kPi * i / (6 + ring * 2) + ring * 0.4f;
      const float rr = 8.0f + ring * 7.5f;
      const Vector2 p{body.x + Mathf::Cos(a) * rr, body.y + Mathf::Sin(a) * rr * 0.9f};
      if ((p - body).magnitude() > 23) continue;
      c.FillDisc(p, 3.4f, Paint(WithAlpha(Color::white(), 0.16f)), 1, Blend::Screen);
    }
  // Face.
  for (const float dx : {-9.0f, 9.0f}) {
    // White, pupil and glint are painted in that order. The pupil is moved to the right in both
    // eyes, so the character looks that way.
    c.FillDisc({body.x + dx, body.y - 2}, 7, Paint(Color::white()));
    c.FillDisc({body.x + dx + 1.5f, body.y - 1}, 4, Paint(Rgb(0x2A0A1A)));
    c.FillDisc({body.x + dx + 2.6f, body.y - 2.6f}, 1.5f, Paint(Color::white()));
  }
  // Angles from a quarter to three quarters of pi lie below the centre, as y grows downwards, so
  // the arc curves up at its ends.
  Path smile = StrokePolyline(ArcPoints({body.x, body.y + 5}, 7, 0.25f * kPi, 0.75f * kPi, 8), 2.2f);
  c.FillPath(smile, Paint(Rgb(0x5A0A24)));
  c.FillDisc({body.x - 17, body.y + 6}, 4.5f, Paint(Rgb(0xFF9AB8, 0.6f)));
  c.FillDisc({body.x + 17, body.y + 6}, 4.5f, Paint(Rgb(0xFF9AB8, 0.6f)));
  // Leafy cap.
  for (int i = 0; i < 5; ++i) {
    // The leaves fan out around straight up, which is minus half pi here, in steps of 0.55
    // radians: the middle leaf is upright and the outer two lean by 1.1.
    const float a = -kPi / 2 + (i - 2) * 0.55f;
    const Vector2 at{body.x + Mathf::Cos(a) * 18, body.y - 22 + Mathf::Sin(a + kPi / 2) * 2};
    Path leaf;
    leaf.Ellipse(0, 0, 11, 5);
    const Mask lm = Rasterize(leaf.Transformed(Affine::Translate(at.x, at.y) * Affine::Rotate(a)), w, h);
    c.Fill(Grow(lm, 1.0f), Paint(Rgb(0x145A18)));
    c.Fill(lm, Paint::Linear({at.x - 10, at.y}, {at.x + 10, at.y}, {{0, Rgb(0xA8F070)}, {1, Rgb(0x2E8A2E)}}));
  }
  Path stalk = StrokePolyline({{body.x, body.y - 26}, {body.x + 3, body.y - 36}}, 3.2f);
  c.FillPath(stalk, Paint(Rgb(0x2E7A22)));
  return Finish("map_character", c, {cx / w, footY / h});
}

// One, two or three stars on a little ribbon, for levels that show their stars as one picture.
SpritePtr MakeStarsBand(int stars) {
  const int w = 96, h = 40;
  Canvas c(w, h);
  Path band;
  band.RoundRect(6, 12, w - 12.0f, 22, 11);
  const Mask bm = Rasterize(band, w, h);
  c.Fill(Grow(bm, 1.4f), Paint(Rgb(0x4A0A30)));
  c.Fill(bm, Paint::Linear({0, 12}, {0, 34}, {{0, Rgb(0xF06AAE)}, {1, Rgb(0xA01870)}}));
  const Palette gold{Rgb(0xFFC81E), Rgb(0xFFF4A0), Rgb(0xC06A00), Rgb(0xFFE060)};
  for (int k = 0; k < 3; ++k) {
    // The middle star stands 4 pixels higher than its neighbours, which are 28 pixels to either
    // side.
    const Vector2 at{w * 0.5f + (k - 1) * 28.0f, k == 1 ? 18.0f : 22.0f};
    const Mask sm = Rasterize(Path().RoundedPolygon(StarPoints(at, 15, 7, 5, 0), 1.5f), w, h);
    // Stars fill from the left: with two, the first and the middle one are gold and the last is a
    // dark shape.
    if (k < stars) {
      CandyLook look;
      look.shadow = 0.4f;
      Candy(c, sm, gold, 28, look);
    } else {
      c.Fill(sm, Paint(Rgb(0x3A1030, 0.75f)));
    }
  }
  return Finish("stars_band_" + std::to_string(stars), c);
}

}  // namespace

// Built once, on the first call, and never changed afterwards, so the reference can be kept. Road,
// plants and tiles all rest on this one layout.
const GroveMap& GroveLayout() {
  static const GroveMap layout = MakeLayout();
  return layout;
}

SpritePtr GroveTileSprite(int tile) {
  // Clamped before the key is made, so a number out of range gets the nearest tile's entry: 12 is
  // served as 11.
  tile = std::clamp(tile, 0, GroveLayout().tiles - 1);
  return Cached("grove/" + std::to_string(tile), [tile] { return MakeGroveTile(tile); });
}

// Uses the same clamp, key and painter as GroveTileSprite, but hands them to Sprite::Lazy and not
// to Cached.
SpritePtr GroveTilePicture(int tile) {
  tile = std::clamp(tile, 0, GroveLayout().tiles - 1);
  return Sprite::Lazy("grove/" + std::to_string(tile), [tile] { return MakeGroveTile(tile); });
}

SpritePtr MapSpotSprite(MapSpot state) {
  return Cached("spot/" + std::to_string(static_cast<int>(state)), [state] { return MakeSpot(state); });
}

SpritePtr GroupSignSprite(bool active) {
  // There is one sign and one stump for all groups, so the keys need no number and the painters
  // can be passed directly.
  return active ? Cached("group_sign", MakeSign) : Cached("group_stump", MakeStump);
}

SpritePtr MapCharacterSprite() { return Cached("map_character", MakeCharacter); }

SpritePtr StarsBandSprite(int stars) {
  // The range starts at 1, so asking for 0 gives the band with one gold star. A caller that wants
  // to show no stars has to leave the band out.
  stars = std::clamp(stars, 1, 3);
  return Cached("stars_band/" + std::to_string(stars), [stars] { return MakeStarsBand(stars); });
}

}  // namespace bg::Art
