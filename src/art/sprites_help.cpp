// The help book's pages: small boards drawn with the game's own pieces, cells and obstacles,
// showing a move and what it makes (a line, a striped piece, a package, a colour bomb), and what
// jelly, ingredients, cages, blocks, growth and stars are about.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "art/drawings.h"
#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr float kMaxCell = 38;  // pixels between cell centres on a page, at most
constexpr float kGap = 50;      // room for the arrow between the two boards
constexpr float kMargin = 16;
float CellScale(float cell) { return cell / kCellPixels; }
float PieceScale(float cell) { return cell * 0.86f / kPiecePixels; }

// One page: a board before a move and after it (or one board alone), with the move's two cells.
// A cell is a token: "-" no cell, "." an empty cell, "0".."5" a piece ("0h", "0v" striped, "0p" a
// package), "b" a colour bomb, "i1"/"i2" the ingredients; in front of it "J" jelly, "D" double
// jelly, "C" a cage over the piece; alone "S" bricks, "U" steel, "T" growth; "*" a cleared cell.
struct Page {
  const char* textKey;
  std::vector<const char*> before;
  std::vector<const char*> after;
  int swap[4];  // col, row of the two cells swapped on the first board; -1: no move
  bool exits;   // arrows under the bottom row, where ingredients leave
  bool stars;   // the page of the three stars
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"TutorialSwap",
       {"3 4 0 2", "4 0 1 0", "2 3 4 1"},
       {"3 4 1 2", "4 * * *", "2 3 4 1"},
       {2, 0, 2, 1},
       false,
       false},
      {"TutorialStriped",
       {"2 4 0 3", "0 0 3 0", "4 2 1 4"},
       {"2 4 3 3", "* * 0h *", "4 2 1 4"},
       {2, 0, 2, 1},
       false,
       false},
      {"TutorialPackage",
       {"0 2 4", "0 3 1", "4 0 0", "0 1 2"},
       {"* 2 4", "* 3 1", "0p * *", "4 1 2"},
       {0, 2, 0, 3},
       false,
       false},
      {"TutorialColorBomb",
       {"3 4 1 4 3", "0 0 2 0 0", "1 3 0 2 4"},
       {"3 4 1 4 3", "* * b * *", "1 3 2 2 4"},
       {2, 1, 2, 2},
       false,
       false},
      {"TutorialJelly", {"3 4 2", "D0 J0 J1", "2 3 0"}, {"3 4 2", "J* * *", "2 3 1"}, {2, 1, 2, 2}, false, false},
      {"TutorialIngredients",
       {"2 i1 4", "3 1 3", "0 4 0"},
       {"2 3 4", "3 4 3", "0 i1 0"},
       {-1, -1, -1, -1},
       true,
       false},
      {"TutorialCollect", {"1 4 2", "4 2 4", "3 1 0"}, {"1 2 2", "* * *", "3 1 0"}, {1, 0, 1, 1}, false, false},
      {"TutorialCage", {"0 C0 3", "4 2 0", "1 3 2"}, {"* * *", "4 2 3", "1 3 2"}, {2, 0, 2, 1}, false, false},
      {"TutorialBlocks", {"S 2 U", "0 0 1", "3 4 0"}, {"* 2 U", "* * *", "3 4 1"}, {2, 1, 2, 2}, false, false},
      {"TutorialThriving", {"T 2 3", "4 1 0", "2 3 1"}, {"T T 3", "4 1 0", "2 3 1"}, {-1, -1, -1, -1}, false, false},
      {"TutorialStars", {}, {}, {-1, -1, -1, -1}, false, true},
  };
  return pages;
}

std::vector<std::vector<std::string>> Tokens(const std::vector<const char*>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const char* r : rows) {
    std::istringstream in(r);
    std::vector<std::string> row;
    for (std::string t; in >> t;) row.push_back(t);
    out.push_back(row);
  }
  return out;
}

Vector2 CellCentre(Vector2 origin, float cell, int col, int row) {
  return origin + Vector2((col + 0.5f) * cell, (row + 0.5f) * cell);
}

void DrawPiece(Canvas& c, const std::string& p, Vector2 at, float cell) {
  if (p.empty() || p == ".") return;
  if (p == "b") {
    DrawSprite(c, ColorBombSprite(), at, PieceScale(cell));
    return;
  }
  if (p == "i1" || p == "i2") {
    DrawSprite(c, IngredientSprite(p == "i1" ? 0 : 1), at, PieceScale(cell));
    return;
  }
  const int colour = std::clamp(p[0] - '0', 0, kPieceColors - 1);
  const char kind = p.size() > 1 ? p[1] : ' ';
  const SpritePtr s = kind == 'h'   ? StripedSprite(colour, true)
                      : kind == 'v' ? StripedSprite(colour, false)
                      : kind == 'p' ? PackageSprite(colour)
                                    : PieceSprite(colour);
  DrawSprite(c, s, at, PieceScale(cell));
}

void DrawCell(Canvas& c, std::string t, Vector2 at, float cell, bool alternate) {
  if (t == "-") return;
  DrawSprite(c, CellSprite(alternate), at, CellScale(cell));
  bool cage = false, cleared = false;
  while (!t.empty() && (t[0] == 'J' || t[0] == 'D' || t[0] == 'C')) {
    if (t[0] == 'C')
      cage = true;
    else
      DrawSprite(c, JellySprite(t[0] == 'D' ? 2 : 1), at, CellScale(cell));
    t.erase(0, 1);
  }
  if (t == "*")
    cleared = true;
  else if (t == "S")
    DrawSprite(c, SolidSprite(), at, CellScale(cell));
  else if (t == "U")
    DrawSprite(c, UndestroyableSprite(), at, CellScale(cell));
  else if (t == "T")
    DrawSprite(c, ThrivingSprite(), at, CellScale(cell));
  else
    DrawPiece(c, t, at, cell);
  if (cage) DrawSprite(c, CageSprite(), at, CellScale(cell));
  if (cleared) Twinkle(c, at, cell * 0.34f, 0.95f, Rgb(0xFFF0A0));
}

void DrawBoard(Canvas& c, const std::vector<std::vector<std::string>>& rows, Vector2 origin, float cell) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t col = 0; col < rows[r].size(); ++col)
      DrawCell(c, rows[r][col], CellCentre(origin, cell, static_cast<int>(col), static_cast<int>(r)), cell,
               (r + col) % 2 == 1);
}

// A white arrow with a dark edge, from `from` to `to`; both ends carry a head when `twoHeads`.
void DrawArrow(Canvas& c, Vector2 from, Vector2 to, float width, bool twoHeads) {
  const Vector2 d = (to - from) * (1.0f / std::max(1.0f, (to - from).magnitude()));
  const Vector2 side{-d.y, d.x};
  const float head = width * 2.1f;
  auto headAt = [&](Vector2 tip, Vector2 dir) {
    return Path().RoundedPolygon({tip, tip - dir * head + side * head * 0.75f, tip - dir * head - side * head * 0.75f},
                                 2);
  };
  Path arrow = StrokePolyline({twoHeads ? from + d * head * 0.8f : from, to - d * head * 0.8f}, width);
  arrow.Append(headAt(to, d));
  if (twoHeads) arrow.Append(headAt(from, d * -1.0f));
  const Mask m = Rasterize(arrow, c.width(), c.height());
  c.Shadow(m, 1.5f, 0, 2, Color(0, 0, 0, 0.5f));
  c.Fill(Grow(m, 2.0f), Paint(Rgb(0x5A1A48)));
  c.Fill(m, Paint(Color::white()));
}

void DrawSwap(Canvas& c, Vector2 origin, float cell, const int swap[4]) {
  const Vector2 a = CellCentre(origin, cell, swap[0], swap[1]), b = CellCentre(origin, cell, swap[2], swap[3]);
  const Vector2 along = (b - a) * (1.0f / (b - a).magnitude());
  DrawArrow(c, a - along * (cell * 0.3f), b + along * (cell * 0.3f), 4.5f, true);
  DrawHand(c, a + Vector2(cell * 0.3f, cell * 0.55f), cell * 0.8f);
}

void DrawExits(Canvas& c, Vector2 origin, float cell, size_t cols, size_t rows) {
  for (size_t col = 0; col < cols; ++col)
    DrawSprite(c, IngredientArrowSprite(),
               CellCentre(origin, cell, static_cast<int>(col), static_cast<int>(rows)) - Vector2(0, cell * 0.28f),
               0.45f);
}

void DrawStarsPage(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The score bar, filled most of the way as a good score fills it, with the three stars' marks.
  const float bw = 260, bh = 24, bx = (w - bw) * 0.5f, by = h * 0.72f - bh * 0.5f;
  const Mask track = Rasterize(Path().RoundRect(bx, by, bw, bh, bh * 0.5f), c.width(), c.height());
  c.Fill(Grow(track, 2.5f), Paint(Rgb(0xFFD6F0, 0.8f)));
  c.Fill(track, Paint(Rgb(0x2A0A38)));
  const Mask fill =
      Rasterize(Path().RoundRect(bx + 3, by + 3, bw * 0.8f, bh - 6, (bh - 6) * 0.5f), c.width(), c.height());
  c.Fill(fill, Paint::Linear({bx, 0}, {bx + bw, 0}, {{0, Rgb(0xFF4FA0)}, {1, Rgb(0xFFC83A)}}));
  Gloss(c, fill, bh, 0.6f);
  for (const float k : {0.33f, 0.66f, 1.0f}) DrawStar(c, {bx + bw * k - (k == 1.0f ? 10 : 0), by + bh * 0.5f}, 13);
  const float r[3] = {26, 34, 26};
  const Vector2 at[3] = {{w * 0.5f - 80, h * 0.36f}, {w * 0.5f, h * 0.3f}, {w * 0.5f + 80, h * 0.36f}};
  for (int i = 0; i < 3; ++i) {
    Glow(c, at[i], r[i] * 1.6f, WithAlpha(Rgb(0xFFE070), 0.4f), Blend::Add);
    DrawStar(c, at[i], r[i]);
  }
}

SpritePtr MakePage(int index) {
  const Page& page = Pages()[static_cast<size_t>(index)];
  Canvas c(kHelpPageWidth, kHelpPageHeight);
  const float w = static_cast<float>(kHelpPageWidth), h = static_cast<float>(kHelpPageHeight);
  const Mask back = Rasterize(Path().RoundRect(2, 2, w - 4, h - 4, 22), kHelpPageWidth, kHelpPageHeight);
  c.Fill(back, Paint::Linear({0, 0}, {0, h}, {{0, Rgb(0x5A2478, 0.92f)}, {1, Rgb(0x3A1250, 0.92f)}}));
  c.Fill(Subtract(back, Shrink(back, 2.5f)), Paint(Rgb(0xFFD6F0, 0.5f)));
  if (page.stars) {
    DrawStarsPage(c);
    return Finish("help_page_" + std::to_string(index), c);
  }
  const auto before = Tokens(page.before), after = Tokens(page.after);
  const size_t cols = before.empty() ? 0 : before[0].size(), rows = before.size();
  // Wide boards are drawn smaller, to fit the page.
  const float cell =
      std::min(kMaxCell, (w - 2 * kMargin - kGap) / (2.0f * static_cast<float>(std::max<size_t>(cols, 1))));
  const float boardW = cols * cell, boardH = rows * cell;
  const float total = boardW * 2 + kGap;
  const Vector2 left{(w - total) * 0.5f, (h - boardH) * 0.5f - (page.exits ? cell * 0.25f : 0)};
  const Vector2 right = left + Vector2(boardW + kGap, 0);
  DrawBoard(c, before, left, cell);
  DrawBoard(c, after, right, cell);
  if (page.exits) {
    DrawExits(c, left, cell, cols, rows);
    DrawExits(c, right, cell, cols, rows);
  }
  if (page.swap[0] >= 0) DrawSwap(c, left, cell, page.swap);
  const float y = left.y + boardH * 0.5f;
  DrawArrow(c, {left.x + boardW + 10, y}, {right.x - 10, y}, 9, false);
  return Finish("help_page_" + std::to_string(index), c);
}

}  // namespace

SpritePtr HelpPageSprite(int page) {
  page = std::clamp(page, 0, kHelpPages - 1);
  return Cached("help/" + std::to_string(page), [page] { return MakePage(page); });
}

const char* HelpPageTextKey(int page) {
  return Pages()[static_cast<size_t>(std::clamp(page, 0, kHelpPages - 1))].textKey;
}

}  // namespace bg::Art
