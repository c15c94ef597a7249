#pragma once
// One move played on a copy of the board and settled as the board in play settles it: the swap
// judged by the swap rules and its special-piece combination set off, then pass after pass the
// lines grouped into combines and cleared, with the chain reactions of stripes and packages in the
// order their delays give them (a package goes off a moment after it is hit, an ordinary piece
// leaves its special piece behind once its exit has played), obstacles hit, the pieces falling,
// new ones dropping in, pieces sliding diagonally under blocked cells and ingredients leaving at
// the bottom, until the board is still; then a thriving block spreads when none was destroyed.
#include <vector>

#include "game/core/board_state.h"
#include "game/core/fall.h"
#include "game/core/random_source.h"
#include "game/core/types.h"

namespace bg {

struct SettleRules {
  int colours = 5;  // the ordinary colours in play
  int scoreForItem = 10;
  int scoreForBlock = 100;
  int maxPasses = 100;  // a board that keeps lining up is stopped here
  int scoreForWireBlock = 100;
  int scoreForSolidBlock = 100;
  int scoreForThrivingBlock = 100;
  // What the refill may turn into ingredients: on an ingredient level about one new piece in
  // `limit` (moves or seconds left) of each slot still wanted, up to what is still to collect.
  Target target = Target::SCORE;
  int limit = 30;
  Ingredients ingredients[2] = {Ingredients::None, Ingredients::None};
  int ingredientsWanted[2] = {0, 0};
  // Seconds an ordinary piece's exit plays before its cell is hit and its special piece appears.
  double exitSeconds = 0.25;
};

struct SettleResult {
  bool kept = false;  // the swap was kept; otherwise the board is as it was
  int score = 0;
  int pieces = 0;  // pieces cleared
  int layers = 0;  // jelly layers cleared
  int passes = 0;
  int ingredients = 0;  // ingredients that left the board at the bottom
};

// The random outcomes of a settling when they are known (a replay of a game in play). Each is
// asked for in turn; false leaves the choice to the rules and the random source.
class SettleDraws {
 public:
  virtual ~SettleDraws() = default;
  // The piece that drops into `cell`.
  virtual bool Refill(int cell, PieceState& piece) = 0;
  // Where the group of `cells`, made by falling pieces, puts its special piece, and which.
  virtual bool Special(const std::vector<int>& cells, int& cell, ItemsTypes& kind) = 0;
  // The stripe a colour bomb turns the piece in `cell` into.
  virtual bool Stripe(int cell, ItemsTypes& kind) = 0;
};

// Swaps the piece at (col, row) with its neighbour (dc, dr) away and settles the board.
SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random);
SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random,
                      SettleDraws* known);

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
