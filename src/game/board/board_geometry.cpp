// The board's grid of cells and the pieces on its rows, columns and neighbourhoods.
#include "game/board/board_geometry.h"

#include "game/board/item.h"
#include "game/board/square.h"
#include "game/core/blasts.h"

namespace bg {

// Replaces every handle rather than only resizing, so no cell of an earlier board stays in the
// grid.
void BoardGeometry::ClearSquares() {
  squaresArray_.assign(static_cast<size_t>(level_.maxCols) * level_.maxRows, Ref<Square>());
}

// The array only grows here, and the position is not checked: col and row must lie inside the
// grid. With 9 columns, cell (2, 3) is entry 3 * 9 + 2 = 29, while col 9 would land on the first
// cell of the next row.
void BoardGeometry::PlaceSquare(int col, int row, Square* square) {
  const size_t cells = static_cast<size_t>(level_.maxCols) * level_.maxRows;
  if (squaresArray_.size() < cells) squaresArray_.resize(cells);
  squaresArray_[static_cast<size_t>(row) * level_.maxCols + col] = square;
}

// The result matches `cells` in length and order. A negative index turns into a huge size_t and
// fails the bound test, so it gives null just as a missing or empty cell does.
std::vector<Item*> BoardGeometry::ItemsIn(const std::vector<int>& cells) const {
  std::vector<Item*> out;
  out.reserve(cells.size());
  for (int cell : cells) {
    const size_t idx = static_cast<size_t>(cell);
    Square* s = idx < squaresArray_.size() ? squaresArray_[idx].get() : nullptr;
    out.push_back(s ? s->item.get() : nullptr);
  }
  return out;
}

std::vector<Item*> BoardGeometry::GetRow(int row) const {
  std::vector<int> cells;
  RowCells(level_.maxCols, level_.maxRows, row, cells);
  return ItemsIn(cells);
}

std::vector<Item*> BoardGeometry::GetColumn(int col) const {
  std::vector<int> cells;
  ColumnCells(level_.maxCols, level_.maxRows, col, cells);
  return ItemsIn(cells);
}

std::vector<Square*> BoardGeometry::GetRowSquaresObstacles(int row) const {
  std::vector<Square*> out;
  // The columns are already in range, so clamping affects only `row`: one off the grid reads the
  // nearest edge row.
  for (int col = 0; col < level_.maxCols; ++col)
    if (Square* s = GetSquare(col, row, true); s && s->IsHaveDestroybleObstacle()) out.push_back(s);
  return out;
}

std::vector<Square*> BoardGeometry::GetColumnSquaresObstacles(int col) const {
  std::vector<Square*> out;
  for (int row = 0; row < level_.maxRows; ++row)
    if (Square* s = GetSquare(col, row, true); s && s->IsHaveDestroybleObstacle()) out.push_back(s);
  return out;
}

std::vector<Item*> BoardGeometry::GetItemsAround(const Square* square) const {
  if (!square) return {};
  std::vector<int> cells;
  CellsAround(level_.maxCols, level_.maxRows, square->col, square->row, cells);
  return ItemsIn(cells);
}

// Empty cells give null but positions without a cell are skipped, so an index here is not a cell
// index.
std::vector<Item*> BoardGeometry::GetItems() const {
  std::vector<Item*> out;
  for (int row = 0; row < level_.maxRows; ++row)
    for (int col = 0; col < level_.maxCols; ++col)
      if (Square* s = GetSquare(col, row, false)) out.push_back(s->item.get());
  return out;
}

// Scans each column upwards from the highest row, past NONE squares; a column without a usable
// square adds no entry.
std::vector<Square*> BoardGeometry::GetBottomRow() const {
  std::vector<Square*> out;
  for (int col = 0; col < level_.maxCols; ++col)
    for (int row = level_.maxRows - 1; row >= 0; --row) {
      Square* s = GetSquare(col, row, false);
      if (s && s->type != SquareTypes::NONE) {
        out.push_back(s);
        break;
      }
    }
  return out;
}

}  // namespace bg
