#pragma once
// The cells each special piece and each combination of two takes. Positions past the grid's edge
// are clamped onto it, as the board's lookups clamp them, so a blast at the edge lists an edge cell
// more than once (and the piece there goes once: a piece already going is passed over).
#include <vector>

#include "game/core/board_state.h"
#include "game/core/types.h"

namespace bg {

// Colour bombs and ingredients are left standing by every blast.
inline bool SurvivesBlasts(ItemsTypes kind) { return kind == ItemsTypes::BOMB || kind == ItemsTypes::INGREDIENT; }

// Every cell of a row (a horizontal stripe), of a column (a vertical one), or of the 3 × 3 square
// around a cell (a package), in reading order. Each replaces what `out` held.
void RowCells(int cols, int rows, int row, std::vector<int>& out);
void ColumnCells(int cols, int rows, int col, std::vector<int>& out);
void CellsAround(int cols, int rows, int col, int row, std::vector<int>& out);

// What the piece in `cell` takes when it goes off by itself: its row or column for a stripe, the
// square around it for a package, nothing for any other.
void BlastOf(const BoardState& b, int cell, std::vector<int>& out);

// Two packages swapped together: the square around each piece around the second one.
void TwoPackagesArea(const BoardState& b, int col, int row, std::vector<int>& out);

// Every cell holding a piece of `colour` (a colour bomb's work), in reading order.
void CellsOfColour(const BoardState& b, int colour, std::vector<int>& out);

}  // namespace bg
