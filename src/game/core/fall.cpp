/*
 * Settles a board value in place by applying the targets that FallTarget and SlideTarget name, one
 * piece at a time, so each move sees the results of those before it.
 */
#include "game/core/fall.h"

namespace bg {
namespace {

void Move(BoardState& b, int from, int to) {
  CellState& f = b.cell(from);
  CellState& t = b.cell(to);
  t.hasPiece = true;
  t.piece = f.piece;
  f.hasPiece = false;
  f.piece = PieceState{};
}

}  // namespace

bool FallOnce(BoardState& b, int sweeps) {
  bool fell = false;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    bool moved = false;
    for (int col = 0; col < b.cols(); ++col)
      for (int row = b.rows() - 1; row >= 0; --row) {
        // Going bottom up lets a stack drop together: with pieces in rows 0 and 1 above an empty
        // row 2, row 1 moves first and frees its cell for row 0.
        const int to = FallTarget(b, col, row);
        if (to < 0) continue;
        Move(b, b.IndexOf(col, row), to);
        moved = true;
      }
    fell |= moved;
    if (!moved) break;
  }
  return fell;
}

bool SlideOnce(BoardState& b, std::vector<unsigned char>& moved) {
  moved.assign(static_cast<size_t>(b.size()), 0);
  bool slid = false;
  for (int col = 0; col < b.cols(); ++col)
    for (int row = b.rows() - 1; row >= 0; --row) {
      const int here = b.IndexOf(col, row);
      const CellState& c = b.cell(here);
      if (c.type == SquareTypes::NONE || !c.hasPiece || moved[static_cast<size_t>(here)]) continue;
      int to = SlideTarget(b, col, row, +1);
      if (to < 0) to = SlideTarget(b, col, row, -1);
      if (to < 0) continue;
      Move(b, here, to);
      // Without this mark a piece that slid right would slide again when the scan reaches its new
      // column.
      moved[static_cast<size_t>(to)] = 1;
      slid = true;
    }
  return slid;
}

}  // namespace bg
