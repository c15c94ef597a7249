#include "game/core/hints.h"

#include <climits>

#include "game/core/fall.h"

namespace bg {
namespace {

// The moving piece travels into the target cell T, where it completes a line with two pieces
// already standing in line with T. Offsets are (column, row) from T; row + 1 is below.
struct LinePattern {
  int mc, mr;  // the moving piece
  int ac, ar;  // the line piece next to T
  int bc, br;  // the line piece beyond it
  int dx, dy;  // its direction, y up
};

const LinePattern kLinePatterns[kHintPatterns] = {
    {0, +1, -1, 0, -2, 0, 0, 1},  {0, -1, -1, 0, -2, 0, 0, -1}, {0, +1, +1, 0, +2, 0, 0, 1},
    {0, -1, +1, 0, +2, 0, 0, -1}, {+1, 0, 0, -1, 0, -2, -1, 0}, {+1, 0, 0, +1, 0, +2, -1, 0},
    {-1, 0, 0, -1, 0, -2, 1, 0},  {-1, 0, 0, +1, 0, +2, 1, 0},  {-1, 0, +1, 0, +2, 0, 1, 0},
    {+1, 0, -1, 0, -2, 0, -1, 0}, {0, -1, 0, +1, 0, +2, 0, -1}, {0, +1, 0, -1, 0, -2, 0, 1},
};

}  // namespace

void HintGrid::Resize(int c, int r) {
  cols = c;
  rows = r;
  cells.assign(static_cast<size_t>(c) * static_cast<size_t>(r), HintCell{});
}

void FillHintGrid(const BoardState& b, HintGrid& grid) {
  grid.Resize(b.cols(), b.rows());
  for (int i = 0; i < b.size(); ++i) {
    const CellState& c = b.cell(i);
    HintCell& h = grid.cells[static_cast<size_t>(i)];
    h.exists = true;
    h.wire = c.type == SquareTypes::WIREBLOCK;
    h.canGoInto = CanGoInto(c.type);
    h.hasPiece = c.hasPiece;
    h.colour = c.hasPiece ? c.piece.colour : -1;
  }
}

namespace {

// The first line pattern at T (c, r) of a colour below `best`, into `found`; the colour it found,
// or `best` when none.
int LinePatternAt(const HintGrid& grid, int c, int r, int colours, int best, HintFound& found) {
  auto inside = [&](int col, int row) { return col >= 0 && row >= 0 && col < grid.cols && row < grid.rows; };
  for (int p = 0; p < kHintPatterns; ++p) {
    const LinePattern& lp = kLinePatterns[p];
    if (!inside(c + lp.mc, r + lp.mr) || !inside(c + lp.ac, r + lp.ar) || !inside(c + lp.bc, r + lp.br)) continue;
    const HintCell& m = grid.at(c + lp.mc, r + lp.mr);
    const int colour = m.colour;
    if (colour < 0 || colour >= colours || colour >= best || m.wire) continue;
    if (grid.at(c + lp.ac, r + lp.ar).colour != colour || grid.at(c + lp.bc, r + lp.br).colour != colour) continue;
    best = colour;
    found = HintFound{};
    found.cells[0] = found.moving = (r + lp.mr) * grid.cols + c + lp.mc;
    found.cells[1] = (r + lp.ar) * grid.cols + c + lp.ac;
    found.cells[2] = (r + lp.br) * grid.cols + c + lp.bc;
    found.dx = lp.dx;
    found.dy = lp.dy;
    found.colour = colour;
    found.col = c;
    found.row = r;
    found.pattern = p + 1;
  }
  return best;
}

// Middle fill at T (c, r): the moving piece completes a line across T, with T in its middle. The
// neighbours are taken below, above, left, right; only one colour can hold three of them. Returns
// the colour found (below `best`), or `best` when none.
int MiddleFillAt(const HintGrid& grid, int c, int r, int colours, int best, HintFound& found) {
  static const HintCell kNoCell{};
  const int cols = grid.cols, rows = grid.rows;
  const HintCell& below = r + 1 < rows ? grid.at(c, r + 1) : kNoCell;
  const HintCell& above = r > 0 ? grid.at(c, r - 1) : kNoCell;
  const HintCell& left = c > 0 ? grid.at(c - 1, r) : kNoCell;
  const HintCell& right = c + 1 < cols ? grid.at(c + 1, r) : kNoCell;
  int colour = -1;
  for (const HintCell* n : {&below, &above, &left}) {
    if (n->colour < 0 || n->colour >= colours || n->colour >= best) continue;
    const int same = (below.colour == n->colour) + (above.colour == n->colour) + (left.colour == n->colour) +
                     (right.colour == n->colour);
    if (same >= 3) {
      colour = n->colour;
      break;
    }
  }
  if (colour < 0) return best;
  const bool b = below.colour == colour, a = above.colour == colour, l = left.colour == colour,
             rt = right.colour == colour;
  const int belowCell = (r + 1) * cols + c, aboveCell = (r - 1) * cols + c, leftCell = r * cols + c - 1,
            rightCell = r * cols + c + 1;
  int list[3] = {-1, -1, -1};
  int mover = -1, dx = 0, dy = 0;
  auto take = [&](int first, int second, int third, int moving, int x, int y) {
    list[0] = first, list[1] = second, list[2] = third, mover = moving, dx = x, dy = y;
  };
  // A vertical pair around T and a side neighbour moving in, or a side pair and a vertical
  // neighbour. When all four neighbours hold the colour, any uncaged one completes a line; a
  // board like that has a move and must not be reshuffled.
  if (b && a) {
    if (l && !left.wire)
      take(belowCell, aboveCell, leftCell, leftCell, 1, 0);
    else if (rt && !right.wire)
      take(belowCell, aboveCell, rightCell, rightCell, -1, 0);
  }
  if (mover < 0 && l && rt) {
    if (b && !below.wire)
      take(belowCell, leftCell, rightCell, belowCell, 0, 1);
    else if (a && !above.wire)
      take(aboveCell, leftCell, rightCell, aboveCell, 0, -1);
  }
  if (mover < 0) return best;
  found = HintFound{};
  for (int i = 0; i < 3; ++i) found.cells[i] = list[i];
  found.moving = mover;
  found.dx = dx;
  found.dy = dy;
  found.colour = colour;
  found.col = c;
  found.row = r;
  found.pattern = kHintMiddleFill;
  return colour;
}

}  // namespace

bool FindHint(const HintGrid& grid, int colours, HintFound& found) {
  if (grid.cols <= 0 || grid.rows <= 0 || colours <= 0) return false;
  // Colour is the outermost order, so a single pass suffices: keep the first hit of the lowest
  // colour seen, and stop once colour 0 has one.
  int best = INT_MAX;
  for (int c = 0; c < grid.cols && best > 0; ++c)
    for (int r = 0; r < grid.rows && best > 0; ++r) {
      const HintCell& t = grid.at(c, r);
      // Every pattern needs T to give its piece away and take the moving one.
      if (!t.exists || t.wire || !t.hasPiece || !t.canGoInto) continue;
      best = LinePatternAt(grid, c, r, colours, best, found);
      best = MiddleFillAt(grid, c, r, colours, best, found);
    }
  return best != INT_MAX;
}

}  // namespace bg
