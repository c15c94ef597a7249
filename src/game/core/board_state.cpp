/*
 * Sizes the grid, taking negative dimensions as 0, and sets or clears pieces, ignoring positions
 * off it.
 */
#include "game/core/board_state.h"

#include <algorithm>

namespace bg {

void BoardState::Resize(int cols, int rows) {
  cols_ = std::max(0, cols);
  rows_ = std::max(0, rows);
  cells_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), CellState{});
}

void BoardState::Place(int col, int row, PieceState piece) {
  if (CellState* c = At(col, row)) {
    c->hasPiece = true;
    c->piece = piece;
  }
}

void BoardState::Remove(int col, int row) {
  if (CellState* c = At(col, row)) {
    c->hasPiece = false;
    // Equality compares this field even in empty cells, so stale data would make equal boards
    // differ.
    c->piece = PieceState{};
  }
}

}  // namespace bg
