#pragma once
// One move played on a copy of the board and settled at once: the swap judged by the swap rules,
// then pass after pass the lines grouped into combines and cleared, stripes and packages taking
// their cells, jelly losing a layer, the pieces falling and new ones dropping in, until no line is
// left. It decides as the board in play does but without its timings (every blast of a pass goes at
// once, where the board lets a package wait a moment), so it is for looking ahead, not for
// replaying a game frame by frame.
#include "game/core/board_state.h"
#include "game/core/fall.h"
#include "game/core/random_source.h"

namespace bg {

struct SettleRules {
  int colours = 5;  // the ordinary colours in play
  int scoreForItem = 10;
  int scoreForBlock = 100;
  int maxPasses = 100;  // a board that keeps lining up is stopped here
};

struct SettleResult {
  bool kept = false;  // the swap was kept; otherwise the board is as it was
  int score = 0;
  int pieces = 0;  // pieces cleared
  int layers = 0;  // jelly layers cleared
  int passes = 0;
};

// Swaps the piece at (col, row) with its neighbour (dc, dr) away and settles the board.
SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random);

// The colour for a piece dropped into (col, row), below `colours` and other than `exceptColour`:
// one its left, right and lower neighbours do not show when there is one, so a new piece rarely
// completes a line. The board (null: no neighbours to look at) is read through `Look` and
// `TypeAt(col, row, SquareTypes&)`.
template <class Board>
int RefillColour(const Board* b, int col, int row, int colours, int exceptColour, RandomSource& random) {
  constexpr int kOrdinary = 6;
  bool excluded[kOrdinary] = {};
  auto exclude = [&](int c, int r, bool (*passes)(SquareTypes)) {
    SquareTypes t;
    PieceState p;
    if (!b->TypeAt(c, r, t) || !passes(t) || !b->Look(c, r, p)) return;
    if (p.colour >= 0 && p.colour < kOrdinary) excluded[p.colour] = true;
  };
  if (b) {
    if (col >= 2) exclude(col - 1, row, CanGoInto);
    if (col < b->cols() - 1) exclude(col + 1, row, CanGoOut);
    exclude(col, row + 1, CanGoOut);
  }
  int candidates[kOrdinary];
  int count = 0;
  for (int i = 0; i < colours && i < kOrdinary; ++i)
    if (i != exceptColour && !excluded[i]) candidates[count++] = i;
  return count > 0 ? candidates[random.Range(0, count)] : random.Range(0, colours);
}

}  // namespace bg
