/*
 * The picture is made in two passes. Grid, designed curve and bot lines are drawn as shapes on an
 * Art::Canvas, whose pixels are then copied into a Framebuffer for the labels and the legend. Axes
 * places shapes and labels alike, so both passes agree on where a level or a rate lies, and
 * StrategyColour ties each line to its legend entry. Later shapes cover earlier ones, so the
 * drawing order matters.
 */
#include "app/common/difficulty_plot.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "art/canvas.h"
#include "engine/font.h"
#include "engine/raster.h"

namespace bg {
namespace {

constexpr int kWidth = 1500, kHeight = 730;
// The plot area in pixels, y growing downward. The 190 pixels right of kRight hold the legend.
constexpr float kLeft = 90, kRight = 1310, kTop = 100, kBottom = 650;

const Color kBackground = Color::FromRGB(0x2a0f24);
const Color kPanel = Color::FromRGB(0x3a1632);
const Color kGrid = Color::FromRGB(0x5b3352);
const Color kAxisText = Color::FromRGB(0xf3e6ee);
const Color kCurve = Color::FromRGB(0xffffff);

Color StrategyColour(BotStrategy s) {
  switch (s) {
    case BotStrategy::Hint: return Color::FromRGB(0x5fb8ff);
    case BotStrategy::Greedy: return Color::FromRGB(0xffb347);
    case BotStrategy::Goal: return Color::FromRGB(0x7be07b);
    case BotStrategy::Random: return Color::FromRGB(0xff6f91);
  }
  // Reached only by a value outside the enumerators.
  return kCurve;
}

// Maps levels and rates to pixels, with 20 pixels kept free at each side. For levels 1 to 11,
// level 6 lies at 110 + 0.5 * 1180 = 700; a rate of 0.5 lies at 650 - 275 = 375. A single level
// would make the span 0, so it is held at 1 and that level stands at the left end.
struct Axes {
  int first, last;
  float X(double level) const {
    const double span = std::max(1, last - first);
    return kLeft + 20 + static_cast<float>((level - first) / span) * (kRight - kLeft - 40);
  }
  float Y(double rate) const { return kBottom - static_cast<float>(rate) * (kBottom - kTop); }
};

Art::Path Rect(float x0, float y0, float x1, float y1) {
  Art::Path p;
  p.Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return p;
}

// Every how many levels the level axis is labelled, so that its numbers stay apart.
int LevelStep(int span) {
  // Takes the first step that leaves at most 24 intervals, in whole-number division: a span of 49
  // gives 49 / 2 = 24 and so step 2, a span of 99 gives step 5.
  for (int step : {1, 2, 5, 10, 20, 50})
    if (span / step <= 24) return step;
  return 100;
}

void Text(Framebuffer& fb, Font& font, const std::string& s, float x, float y, float size, TextAnchor anchor,
          Color c = kAxisText) {
  TextStyle st;
  st.size = size;
  st.color = c;
  st.anchor = anchor;
  st.shrinkToFit = false;
  // A box around the anchor point, wide enough for any label of the plot.
  const float w = 400, h = size * 2;
  float x0 = x - w / 2, y0 = y - h / 2;
  // Moves the box so that the edge or centre named by the anchor falls on (x, y). Anchors not
  // listed are centred both ways, so a new one needs a case here.
  switch (anchor) {
    case TextAnchor::MiddleLeft: x0 = x; break;
    case TextAnchor::MiddleRight: x0 = x - w; break;
    case TextAnchor::UpperCenter: y0 = y; break;
    default: break;
  }
  font.Draw(fb, s, x0, y0, x0 + w, y0 + h, st);
}

}  // namespace

Image DrawDifficultyPlot(const std::vector<DifficultyStats>& rows, int firstLevel, int lastLevel) {
  const Axes ax{firstLevel, lastLevel};
  Art::Canvas canvas(kWidth, kHeight);
  canvas.FillPath(Rect(0, 0, kWidth, kHeight), Art::Paint(kBackground));
  canvas.FillPath(Rect(kLeft, kTop, kRight, kBottom), Art::Paint(kPanel));
  for (int i = 0; i <= 10; ++i) {
    const float y = ax.Y(i / 10.0);
    // The lines at 0, 0.5 and 1 are 2 pixels thick, the others 1.
    canvas.FillPath(Rect(kLeft, y - (i % 5 ? 0.5f : 1), kRight, y + (i % 5 ? 0.5f : 1)), Art::Paint(kGrid));
  }
  // The groups of ten: a boundary before each group's first level.
  for (int n = firstLevel; n <= lastLevel + 1; ++n)
    if ((n - 1) % kLevelsPerGroup == 0 && n > firstLevel && n <= lastLevel) {
      // Half a level back puts the line between two groups: with levels 1 to 20 there is one, at
      // 10.5.
      const float x = ax.X(n - 0.5);
      canvas.FillPath(Rect(x - 1, kTop, x + 1, kBottom), Art::Paint(Color::FromRGB(0x8a5a80)));
    }
  // The designed curve with its tolerance band, broken at group boundaries where it jumps back up.
  for (int start = firstLevel; start <= lastLevel;) {
    // Each stretch ends at a multiple of ten or at the last level: 8 to 23 splits into 8-10, 11-20
    // and 21-23.
    int end = start;
    while (end < lastLevel && end % kLevelsPerGroup != 0) ++end;
    // The band's outline runs along its upper edge from left to right and back along the lower
    // one, so the polygon does not cross itself. Its edges are held within 0..1: level 1, at 0.90
    // + 0.12, stops at 1.
    std::vector<Vector2> line, band;
    for (int n = start; n <= end; ++n) line.push_back({ax.X(n), ax.Y(TargetPassRate(n))});
    for (int n = start; n <= end; ++n)
      band.push_back({ax.X(n), ax.Y(std::min(1.0, TargetPassRate(n) + kCurveTolerance))});
    for (int n = end; n >= start; --n)
      band.push_back({ax.X(n), ax.Y(std::max(0.0, TargetPassRate(n) - kCurveTolerance))});
    // A stretch of one level gives only two band points, which enclose no area; it is shown by its
    // disc alone.
    if (band.size() >= 4) {
      Art::Path p;
      p.Polygon(band);
      canvas.FillPath(p, Art::Paint(kCurve), 0.13f);
    }
    if (line.size() >= 2) canvas.FillPath(Art::StrokePolyline(line, 3), Art::Paint(kCurve), 0.75f);
    for (const Vector2& pt : line) canvas.FillDisc(pt, 3.5f, Art::Paint(kCurve), 0.75f);
    start = end + 1;
  }
  canvas.FillPath(Rect(kLeft, ax.Y(kCurveFloor) - 1, kRight, ax.Y(kCurveFloor) + 1),
                  Art::Paint(Color::FromRGB(0xff6f91)), 0.6f);

  // Rows outside the level range are dropped here, so a bot with no others gets neither line nor
  // legend entry. The map's order also fixes the order of the legend.
  std::map<BotStrategy, std::vector<Vector2>> lines;
  for (const DifficultyStats& s : rows)
    if (s.level >= firstLevel && s.level <= lastLevel) lines[s.strategy].push_back({ax.X(s.level), ax.Y(s.passRate)});
  for (auto& [strategy, pts] : lines) {
    // Rows may come in any level order; unsorted points would make the line double back.
    std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    if (pts.size() >= 2) canvas.FillPath(Art::StrokePolyline(pts, 3.5f), Art::Paint(StrategyColour(strategy)));
    for (const Vector2& pt : pts) canvas.FillDisc(pt, 5, Art::Paint(StrategyColour(strategy)));
  }

  const Image art = canvas.ToImage();
  Framebuffer fb(kWidth, kHeight);
  // One index serves both images because they have the same width and height. Red goes in the
  // lowest byte, then green and blue, and the top byte is set to full opacity.
  for (size_t i = 0; i < fb.px.size(); ++i) {
    const Rgba8 p = art.pixels[i];
    fb.px[i] = 0xff000000u | static_cast<uint32_t>(p.b) << 16 | static_cast<uint32_t>(p.g) << 8 | p.r;
  }
  const auto font = Font::Default();
  // Without a font the plot is still returned, but with no labels and no legend.
  if (!font) return fb.ToImage();
  char buf[64];
  for (int i = 0; i <= 10; ++i) {
    std::snprintf(buf, sizeof buf, "%.1f", i / 10.0);
    Text(fb, *font, buf, kLeft - 10, ax.Y(i / 10.0), 17, TextAnchor::MiddleRight);
  }
  // The first and last level are labelled whatever the step: levels 3 to 40 get step 2 and the
  // labels 3, 4, 6 and so on to 40.
  const int step = LevelStep(lastLevel - firstLevel);
  for (int n = firstLevel; n <= lastLevel; ++n)
    if (n == firstLevel || n == lastLevel || n % step == 0)
      Text(fb, *font, std::to_string(n), ax.X(n), kBottom + 8, 16, TextAnchor::UpperCenter);
  for (int n = firstLevel; n <= lastLevel; ++n)
    if ((n - 1) % kLevelsPerGroup == 0 || n == firstLevel) {
      // Levels 11 to 20 give group 2. The name is centred over the part of the group that is
      // shown: with levels 5 to 20, group 1 stands midway between 5 and 10.
      const int group = (n - 1) / kLevelsPerGroup + 1;
      const int groupEnd = std::min(lastLevel, (group)*kLevelsPerGroup);
      const float x = (ax.X(std::max(n, firstLevel)) + ax.X(groupEnd)) / 2;
      Text(fb, *font, "group " + std::to_string(group), x, kTop - 14, 16, TextAnchor::MiddleCenter,
           Color::FromRGB(0xc9a6c0));
    }
  Text(fb, *font, "Pass rate per level", kLeft, 36, 28, TextAnchor::MiddleLeft);
  // When rows differ in their number of games, the caption gives the largest.
  int runs = 0;
  for (const DifficultyStats& s : rows) runs = std::max(runs, s.runs);
  std::snprintf(buf, sizeof buf, "%d games per level and bot", runs);
  Text(fb, *font, buf, kRight, 36, 18, TextAnchor::MiddleRight, Color::FromRGB(0xc9a6c0));
  Text(fb, *font, "level", (kLeft + kRight) / 2, kBottom + 44, 18, TextAnchor::MiddleCenter);

  // The legend: the bots drawn, then the curve.
  float y = kTop + 20;
  // `y` is the running height of the legend: each entry moves it down, and the target and floor
  // entries carry on from where the bots end.
  for (const auto& [strategy, pts] : lines) {
    fb.FillRect(kRight + 24, y - 3, kRight + 64, y + 3, StrategyColour(strategy));
    Text(fb, *font, ToString(strategy), kRight + 74, y, 18, TextAnchor::MiddleLeft);
    y += 34;
  }
  fb.FillRect(kRight + 24, y - 2, kRight + 64, y + 2, Color(0.8f, 0.8f, 0.8f));
  Text(fb, *font, "target", kRight + 74, y, 18, TextAnchor::MiddleLeft);
  y += 24;
  std::snprintf(buf, sizeof buf, "(band \u00b1%.2f)", kCurveTolerance);
  Text(fb, *font, buf, kRight + 74, y, 15, TextAnchor::MiddleLeft, Color::FromRGB(0xc9a6c0));
  y += 34;
  fb.FillRect(kRight + 24, y - 1, kRight + 64, y + 1, Color::FromRGB(0xff6f91));
  std::snprintf(buf, sizeof buf, "floor %.1f", kCurveFloor);
  Text(fb, *font, buf, kRight + 74, y, 18, TextAnchor::MiddleLeft);
  return fb.ToImage();
}

}  // namespace bg
