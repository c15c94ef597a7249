#pragma once
// The board in play as the level's rules read it: each cell's piece seen through the level's grid,
// and the game's seeded generator as their source of random choices.
#include "game/board/board_geometry.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/core/board_state.h"
#include "game/core/random_source.h"
#include "platform/random.h"

namespace bg {

class LiveBoard {
 public:
  explicit LiveBoard(const BoardGeometry& board) : board_(board) {}

  int cols() const { return board_.cols(); }
  int rows() const { return board_.rows(); }
  Item* ItemAt(int cell) const {
    const Square* sq = cols() > 0 ? board_.GetSquare(cell % cols(), cell / cols(), false) : nullptr;
    return sq ? sq->item.get() : nullptr;
  }
  // The cell a piece stands in, -1 for one off the board.
  int CellOf(const Item* it) const {
    const Square* sq = it ? it->square.get() : nullptr;
    return sq ? sq->row * cols() + sq->col : -1;
  }
  bool TypeAt(int col, int row, SquareTypes& out) const {
    const Square* sq = board_.GetSquare(col, row, false);
    if (!sq) return false;
    out = sq->type;
    return true;
  }
  bool Look(int col, int row, PieceState& out) const {
    const Square* sq = board_.GetSquare(col, row, false);
    const Item* it = sq ? sq->item.get() : nullptr;
    if (!it) return false;
    out.colour = it->COLOR;
    out.kind = it->currentType;
    out.nextKind = it->nextType;
    out.destroying = it->destroying;
    out.justCreated = it->justCreatedItem;
    return true;
  }

 private:
  const BoardGeometry& board_;
};

class GameRandom final : public RandomSource {
 public:
  int Range(int minInclusive, int maxExclusive) override { return Random::Range(minInclusive, maxExclusive); }
};

}  // namespace bg
