#pragma once
// Where pieces go when the board settles: the straight fall down a column (over holes in the
// board's shape), the diagonal slide into a cell that nothing can fill from above, and which empty
// cells new pieces drop into. Read over any board with `cols()`, `rows()`, `Look` and `TypeAt`, so
// the board in play and a copy follow the same plan.
#include "game/core/board_state.h"

namespace bg {

// Whether a cell takes a falling piece, and whether its piece may fall out of it (a cage holds it).
inline bool CanGoInto(SquareTypes t) {
  return t == SquareTypes::EMPTY || t == SquareTypes::BLOCK || t == SquareTypes::WIREBLOCK ||
         t == SquareTypes::DOUBLEBLOCK;
}
inline bool CanGoOut(SquareTypes t) { return t != SquareTypes::WIREBLOCK; }

// Cells that stop the refill of everything under them in their column.
inline bool ShutsColumn(SquareTypes t) {
  return t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE || t == SquareTypes::THRIVING;
}

template <class Board>
bool HasPieceAt(const Board& b, int col, int row) {
  PieceState p;
  return b.Look(col, row, p);
}

// The cell (row * cols + col) the piece in (col, row) drops into in one step of a gravity sweep:
// the next real cell down its column, holes passed over, when that cell takes pieces and is
// empty; -1 when it stays. The cell's own kind is not asked: a caged piece drops out like any.
template <class Board>
int FallTarget(const Board& b, int col, int row) {
  SquareTypes t;
  if (!HasPieceAt(b, col, row) || !b.TypeAt(col, row + 1, t)) return -1;
  for (int r = row + 1; r < b.rows(); ++r) {
    if (!b.TypeAt(col, r, t) || t == SquareTypes::NONE) continue;
    if (!CanGoInto(t) || HasPieceAt(b, col, r)) return -1;
    return r * b.cols() + col;
  }
  return -1;
}

// The cell a resting piece in (col, row) slides into diagonally towards `side` (+1 right, -1
// left): the cell one down that way, when it takes pieces and is empty; -1 otherwise, and always
// from the bottom row.
template <class Board>
int SlideTarget(const Board& b, int col, int row, int side) {
  SquareTypes t;
  if (row >= b.rows() - 1 || !b.TypeAt(col + side, row + 1, t)) return -1;
  if (!CanGoInto(t) || HasPieceAt(b, col + side, row + 1)) return -1;
  return (row + 1) * b.cols() + col + side;
}

// Whether a solid, indestructible or thriving cell stands at (col, row) or above it.
template <class Board>
bool SolidAbove(const Board& b, int col, int row) {
  SquareTypes t;
  for (int r = row; r >= 0; --r)
    if (b.TypeAt(col, r, t) && ShutsColumn(t)) return true;
  return false;
}

// Whether the refill puts a new piece into (col, row): a real, empty cell that takes pieces, and,
// for pieces dropping in from the top (`falling`), one with nothing above that shuts its column;
// cells under such a cell are filled by the slide alone.
template <class Board>
bool TakesRefill(const Board& b, int col, int row, bool falling) {
  SquareTypes t;
  if (!b.TypeAt(col, row, t) || t == SquareTypes::NONE || !CanGoInto(t) || HasPieceAt(b, col, row)) return false;
  return !falling || !SolidAbove(b, col, row);
}

// The lowest real cell of a column is where ingredients leave the board.
template <class Board>
bool IsExitCell(const Board& b, int col, int row) {
  SquareTypes t;
  for (int r = row + 1; r < b.rows(); ++r)
    if (b.TypeAt(col, r, t) && t != SquareTypes::NONE) return false;
  return true;
}

// The gravity sweeps of a settling on a board value: `sweeps` times over, column by column from
// the left and each from the bottom up, every piece drops one step; stops early once a sweep
// moves nothing. Returns whether anything fell.
bool FallOnce(BoardState& b, int sweeps = 20);

// The diagonal slides of a settling on a board value, column by column from the left and each
// from the bottom up: a piece that has not moved in this phase slides down-right, else down-left.
// `moved` (one entry a cell, resized here) marks the cells whose piece slid in. Returns whether
// anything slid.
bool SlideOnce(BoardState& b, std::vector<unsigned char>& moved);

}  // namespace bg
