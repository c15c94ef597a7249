/*
 * Turns special pieces and colours into lists of cell indices, row * cols + col, and only reads
 * the board. BlastOf picks a shape from the piece's kind and passes the work to the row, column or
 * square lister. TwoPackagesArea runs the square lister again for each occupied entry of a first
 * square.
 */
#include "game/core/blasts.h"

#include <algorithm>

namespace bg {
namespace {

// Callers return early on an empty grid, because std::clamp needs an upper bound no lower than 0.
// On a 9 × 9 board column 9, row 2 gives 26.
int Clamped(int cols, int rows, int col, int row) {
  return std::clamp(row, 0, rows - 1) * cols + std::clamp(col, 0, cols - 1);
}

}  // namespace

void RowCells(int cols, int rows, int row, std::vector<int>& out) {
  out.clear();
  if (cols <= 0 || rows <= 0) return;
  for (int col = 0; col < cols; ++col) out.push_back(Clamped(cols, rows, col, row));
}

void ColumnCells(int cols, int rows, int col, std::vector<int>& out) {
  out.clear();
  if (cols <= 0 || rows <= 0) return;
  for (int row = 0; row < rows; ++row) out.push_back(Clamped(cols, rows, col, row));
}

// Lists nine entries even at a corner: (0, 0) on a 9 × 9 board gives 0, 0, 1, 0, 0, 1, 9, 9, 10.
void CellsAround(int cols, int rows, int col, int row, std::vector<int>& out) {
  out.clear();
  if (cols <= 0 || rows <= 0) return;
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = col - 1; c <= col + 1; ++c) out.push_back(Clamped(cols, rows, c, r));
}

void BlastOf(const BoardState& b, int cell, std::vector<int>& out) {
  out.clear();
  if (cell < 0 || cell >= b.size() || !b.cell(cell).hasPiece) return;
  const int col = b.ColOf(cell), row = b.RowOf(cell);
  switch (b.cell(cell).piece.kind) {
    case ItemsTypes::HORIZONTAL_STRIPPED: RowCells(b.cols(), b.rows(), row, out); break;
    case ItemsTypes::VERTICAL_STRIPPED: ColumnCells(b.cols(), b.rows(), col, out); break;
    case ItemsTypes::PACKAGE: CellsAround(b.cols(), b.rows(), col, row, out); break;
    default: break;
  }
}

void TwoPackagesArea(const BoardState& b, int col, int row, std::vector<int>& out) {
  out.clear();
  std::vector<int> around, inner;
  CellsAround(b.cols(), b.rows(), col, row, around);
  for (int c : around) {
    if (!b.cell(c).hasPiece) continue;
    // This call clears its list, so each square is built in `inner` and then appended.
    CellsAround(b.cols(), b.rows(), b.ColOf(c), b.RowOf(c), inner);
    out.insert(out.end(), inner.begin(), inner.end());
  }
}

void CellsOfColour(const BoardState& b, int colour, std::vector<int>& out) {
  out.clear();
  for (int c = 0; c < b.size(); ++c)
    if (b.cell(c).hasPiece && b.cell(c).piece.colour == colour) out.push_back(c);
}

}  // namespace bg
