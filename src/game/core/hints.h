#pragma once
// The hint search's scan: the first swap that would line up three, in the order the player has
// always been shown (lowest colour, then leftmost column, top row, pattern order). It reads a
// grid of what it needs of each cell, so the board in play and a copy are scanned alike.
#include <vector>

#include "game/core/board_state.h"

namespace bg {

struct HintCell {
  int colour = -1;  // -1 when the cell holds no piece
  bool hasPiece = false;
  bool exists = false;
  bool wire = false;
  bool canGoInto = false;
};

struct HintGrid {
  int cols = 0;
  int rows = 0;
  std::vector<HintCell> cells;  // row * cols + col

  void Resize(int c, int r);
  HintCell& at(int col, int row) {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
  }
  const HintCell& at(int col, int row) const {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
  }
};

// One move found: cells are row * cols + col.
struct HintFound {
  int cells[3] = {-1, -1, -1};  // the pieces to pulse; the moving piece first for the line patterns
  int moving = -1;              // the piece to drag
  int dx = 0, dy = 0;           // where it travels, y up (up is toward row - 1)
  int colour = -1;
  int col = -1, row = -1;  // the cell the moving piece travels into
  int pattern = 0;         // 1..12 the line patterns, 13 the middle fill
};

constexpr int kHintPatterns = 12;
constexpr int kHintMiddleFill = kHintPatterns + 1;

// The first move of the pieces of colours 0 .. `colours` - 1, or false when there is none.
bool FindHint(const HintGrid& grid, int colours, HintFound& found);

// The grid of a board value (every cell exists; holes are NONE cells).
void FillHintGrid(const BoardState& b, HintGrid& grid);

}  // namespace bg
