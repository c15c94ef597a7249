#pragma once
// Groups every line on the board into combines, joins crossing lines into L and T shapes, and
// decides which special piece each group leaves behind and in which of its cells. Reads a board as
// the run scan does (`Look`, `cols`, `rows`); its random choices come from the source it is given.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/core/board_state.h"
#include "game/core/matching.h"
#include "game/core/random_source.h"
#include "game/core/swap_rules.h"
#include "game/core/types.h"

namespace bg {

// One group of the pass: its cells in the order they were counted in (the crossing of two lines is
// listed twice), the length of its horizontal and vertical line, and the special piece it leaves.
struct Combine {
  std::vector<int> cells;
  int addingCell = -1;
  int hCount = 0;
  int vCount = 0;
  int latestRowH = -1;  // the row of the last piece counted into the horizontal line
  int latestColV = -1;  // the column of the last piece counted into the vertical line
  ItemsTypes nextType = ItemsTypes::NONE;
  int specialCell = -1;  // the cell whose piece turns into nextType, once the build has chosen it
};

// The pieces of the player's last swap, where the special piece of a group they made appears.
struct SwapLead {
  bool dragged = false;  // a swap led this pass; groups formed by falling pieces have none
  int draggedCell = -1;
  int switchedCell = -1;
  int draggedColour = 0;
  DragVector draggedMove;  // the drag that orients a stripe
};

class CombineBuilder {
 public:
  // The groups of the board's present lines, each with its special piece placed.
  template <class Board>
  const std::vector<Combine*>& Build(const Board& b, const SwapLead& lead, RandomSource& random);
  const std::vector<Combine*>& combines() const { return combines_; }

 private:
  struct Cell {
    int col, row;
  };
  template <class Board>
  Combine* FindCombine(const Board& b, Cell at, const PieceState& piece);
  Combine* InDic(int cell);
  void AddCell(Combine* k, Cell at);
  void CheckCombines(const SwapLead& lead, RandomSource& random);
  Combine* Merge(Combine* a, Combine* n, const SwapLead& lead, RandomSource& random);
  ItemsTypes NextTypeOf(const Combine* k, const SwapLead& lead, RandomSource& random) const;
  static bool IsMatchThree(const Combine* k) { return k->hCount >= 3 || k->vCount >= 3; }
  Combine* NewCombine();

  int cols_ = 0;
  bool vChecking_ = false;
  std::vector<Combine*> combines_;
  std::vector<Combine*> tempCombines_;
  std::vector<Combine*> dic_;  // the group each cell was last counted into
  std::vector<const Combine*> used_;
  // Builds run every pass of every move; the combines and their cell lists are kept between
  // builds and reset instead of being allocated anew.
  std::vector<std::unique_ptr<Combine>> storage_;
  size_t storageUsed_ = 0;
};

template <class Board>
const std::vector<Combine*>& CombineBuilder::Build(const Board& b, const SwapLead& lead, RandomSource& random) {
  storageUsed_ = 0;
  combines_.clear();
  tempCombines_.clear();
  cols_ = b.cols();
  const int rows = b.rows();
  dic_.assign(static_cast<size_t>(std::max(0, cols_ * rows)), nullptr);
  PieceState p;
  vChecking_ = false;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols_; ++col)
      if (b.Look(col, row, p)) AddCell(FindCombine(b, {col, row}, p), {col, row});
  vChecking_ = true;
  for (int col = 0; col < cols_; ++col)
    for (int row = 0; row < rows; ++row)
      if (b.Look(col, row, p)) AddCell(FindCombine(b, {col, row}, p), {col, row});

  CheckCombines(lead, random);

  // The special piece appears where the player's swap made the group; groups formed by falling
  // pieces (no dragged piece any more) get it on a random piece of theirs.
  for (Combine* k : combines_) {
    if (k->nextType == ItemsTypes::NONE || k->cells.empty()) continue;
    int chosen = k->cells[static_cast<size_t>(random.Range(0, static_cast<int>(k->cells.size())))];
    if (lead.dragged) {
      PieceState c;
      b.Look(chosen % cols_, chosen / cols_, c);
      const int cell = lead.draggedColour != c.colour ? lead.switchedCell : lead.draggedCell;
      if (cell >= 0 && std::find(k->cells.begin(), k->cells.end(), cell) != k->cells.end()) chosen = cell;
    }
    k->specialCell = chosen;
  }
  return combines_;
}

template <class Board>
Combine* CombineBuilder::FindCombine(const Board& b, Cell at, const PieceState& piece) {
  const Cell before = vChecking_ ? Cell{at.col, at.row - 1} : Cell{at.col - 1, at.row};
  PieceState n;
  if (b.Look(before.col, before.row, n) && n.colour == piece.colour && !BreaksRuns(n.kind) && !BreaksRuns(piece.kind))
    return InDic(before.row * cols_ + before.col);
  return NewCombine();
}

}  // namespace bg
