#pragma once
// The board in play as a grid: its root object, where its cells stand and the cells themselves,
// with the lookups the board mechanics use. The grid has the size of the level's definition.
// Owned by the board construction (level_board.cpp): only the controller writes the cells and the
// origin, through the protected operations; everything else reads them.
#include <algorithm>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/board/level_definition.h"

namespace bg {

class GameObject;
class Item;
class Square;

class BoardGeometry {
 public:
  explicit BoardGeometry(const LevelDefinition& level) : level_(level) {}
  BoardGeometry(const BoardGeometry&) = delete;
  BoardGeometry& operator=(const BoardGeometry&) = delete;

  // ---- set by the scene
  Ref<GameObject> GameField;  // the board root: every cell is its child
  float squareWidth = 1.2f;   // distance between neighbouring cell centres, in the root's units
  float squareHeight = 1.2f;

  // The size of the level's grid.
  int cols() const { return level_.maxCols; }
  int rows() const { return level_.maxRows; }

  // Centre of cell (0, 0) relative to the board root.
  Vector2 firstSquarePosition() const { return firstSquarePosition_; }
  // Cell (col, row) is entry row * maxCols + col.
  const std::vector<Ref<Square>>& squaresArray() const { return squaresArray_; }

  // With `safe` false a position off the grid gives no cell; with `safe` true the coordinates
  // are clamped into the grid. Inline: the gravity sweeps and the run scans ask it for every cell.
  Square* GetSquare(int col, int row, bool safe = false) const {
    const int cols = level_.maxCols, rows = level_.maxRows;
    if (cols <= 0 || rows <= 0) return nullptr;
    if (safe) {
      col = std::clamp(col, 0, cols - 1);
      row = std::clamp(row, 0, rows - 1);
    } else if (col < 0 || row < 0 || col >= cols || row >= rows) {
      return nullptr;
    }
    const size_t idx = static_cast<size_t>(row) * cols + col;
    return idx < squaresArray_.size() ? squaresArray_[idx].get() : nullptr;
  }
  std::vector<Item*> GetRow(int row) const;
  std::vector<Item*> GetColumn(int col) const;
  std::vector<Square*> GetRowSquaresObstacles(int row) const;
  std::vector<Square*> GetColumnSquaresObstacles(int col) const;
  std::vector<Item*> GetItemsAround(const Square* square) const;
  std::vector<Item*> GetItems() const;
  std::vector<Square*> GetBottomRow() const;
  // The pieces of the cells a blast takes, null for an empty cell.
  std::vector<Item*> ItemsIn(const std::vector<int>& cells) const;

 protected:
  // Every position of the level's grid, without cells.
  void ClearSquares();
  void firstSquarePosition(Vector2 at) { firstSquarePosition_ = at; }
  void PlaceSquare(int col, int row, Square* square);

 private:
  friend class LevelManager;  // the board construction

  const LevelDefinition& level_;  // maxCols and maxRows
  Vector2 firstSquarePosition_{};
  std::vector<Ref<Square>> squaresArray_;
};

}  // namespace bg
