#pragma once
// The board as a plain value: the grid of cells with their kinds and obstacle layers, and the
// piece each cell holds. It can be copied freely, so a move can be tried on a copy while the
// board in play stays as it is.
#include <cstddef>
#include <vector>

#include "game/core/types.h"

namespace bg {

struct PieceState {
  int colour = 0;
  ItemsTypes kind = ItemsTypes::NONE;
  ItemsTypes nextKind = ItemsTypes::NONE;  // what it turns into, or leaves behind, when destroyed
  bool destroying = false;                 // on its way off the board: no longer part of a line
  bool justCreated = false;                // dropped in by the refill under way

  bool operator==(const PieceState&) const = default;
};

struct CellState {
  SquareTypes type = SquareTypes::EMPTY;
  int layers = 0;  // obstacle layers stacked on the cell
  bool hasPiece = false;
  PieceState piece;

  bool operator==(const CellState&) const = default;
};

class BoardState {
 public:
  BoardState() = default;
  BoardState(int cols, int rows) { Resize(cols, rows); }

  // Every cell back to an empty one without a piece; the storage is kept.
  void Resize(int cols, int rows);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  int size() const { return cols_ * rows_; }
  bool InGrid(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
  // Cell (col, row) is entry row * cols + col; -1 off the grid.
  int IndexOf(int col, int row) const { return InGrid(col, row) ? row * cols_ + col : -1; }
  int ColOf(int index) const { return index % cols_; }
  int RowOf(int index) const { return index / cols_; }

  CellState& cell(int index) { return cells_[static_cast<size_t>(index)]; }
  const CellState& cell(int index) const { return cells_[static_cast<size_t>(index)]; }
  CellState* At(int col, int row) { return InGrid(col, row) ? &cell(row * cols_ + col) : nullptr; }
  const CellState* At(int col, int row) const { return InGrid(col, row) ? &cell(row * cols_ + col) : nullptr; }

  // The piece in (col, row), copied into `out`; false for an empty cell or a place off the grid.
  // The scans read any board through this, the board in play as well as a copy.
  bool Look(int col, int row, PieceState& out) const {
    const CellState* c = At(col, row);
    if (!c || !c->hasPiece) return false;
    out = c->piece;
    return true;
  }

  // The kind of cell (col, row); false off the grid.
  bool TypeAt(int col, int row, SquareTypes& out) const {
    const CellState* c = At(col, row);
    if (!c) return false;
    out = c->type;
    return true;
  }

  void Place(int col, int row, PieceState piece);
  void Remove(int col, int row);

  bool operator==(const BoardState&) const = default;

 private:
  int cols_ = 0;
  int rows_ = 0;
  std::vector<CellState> cells_;
};

}  // namespace bg
