#pragma once
// The run scan (the straight line of one colour through a cell) and the board-wide match search
// built on it. Both read a board through `Look(col, row, PieceState&)`, `cols()` and `rows()`, so
// the same rules run on the board in play and on a copied `BoardState`.
#include <cstddef>
#include <vector>

#include "game/core/board_state.h"
#include "game/core/types.h"

namespace bg {

// A colour bomb or an ingredient never stands in a line.
inline bool BreaksRuns(ItemsTypes kind) { return kind == ItemsTypes::BOMB || kind == ItemsTypes::INGREDIENT; }

// Whether a piece continues a run of `colour`. While a refill is recoloured (`onlyNew`) only its
// new pieces count: older ones may stand in lines the resolution is about to clear, and those must
// keep their colours.
inline bool JoinsRun(const PieceState& p, int colour, bool onlyNew) {
  return !p.destroying && p.colour == colour && !BreaksRuns(p.kind) && (!onlyNew || p.justCreated);
}

// Appends the cells (row * cols + col) of the run of `colour` through (col, row) along `dir`
// (HORIZONTAL or VERTICAL): the cell itself, then outward to the left (up), then to the right
// (down). Nothing when the cell's own piece does not join.
template <class Board>
void ScanRun(const Board& b, int col, int row, int colour, FindSeparating dir, bool onlyNew, std::vector<int>& run) {
  PieceState p;
  if (!b.Look(col, row, p) || !JoinsRun(p, colour, onlyNew)) return;
  const int cols = b.cols();
  run.push_back(row * cols + col);
  const int dc = dir == FindSeparating::HORIZONTAL ? 1 : 0;
  const int dr = dir == FindSeparating::VERTICAL ? 1 : 0;
  if (dc == 0 && dr == 0) return;
  for (int sign : {-1, 1})
    for (int c = col + sign * dc, r = row + sign * dr; b.Look(c, r, p) && JoinsRun(p, colour, onlyNew);
         c += sign * dc, r += sign * dr)
      run.push_back(r * cols + c);
}

// The line through (col, row) of at least `matches` pieces: the vertical one when it is long
// enough (the horizontal is then not looked at), else the horizontal one, else none; `sep` limits
// the look to one direction. Every cell a scan passes, long enough or not, is marked in `seen`
// when given (sized to the board).
template <class Board>
void LinesAround(const Board& b, int col, int row, FindSeparating sep, int matches, bool onlyNew, std::vector<int>& out,
                 std::vector<unsigned char>* seen = nullptr) {
  out.clear();
  PieceState p;
  if (!b.Look(col, row, p)) return;
  const int colour = p.colour;
  size_t entered = 0;
  auto keepIfLongEnough = [&] {
    if (seen)
      for (size_t i = entered; i < out.size(); ++i) (*seen)[static_cast<size_t>(out[i])] = 1;
    if (static_cast<int>(out.size()) < matches) out.clear();
    entered = out.size();
  };
  if (sep != FindSeparating::HORIZONTAL) {
    ScanRun(b, col, row, colour, FindSeparating::VERTICAL, onlyNew, out);
    keepIfLongEnough();
  }
  if (sep != FindSeparating::VERTICAL) {
    // A kept vertical line already holds this cell, and a scan never passes a cell twice.
    if (out.empty()) ScanRun(b, col, row, colour, FindSeparating::HORIZONTAL, onlyNew, out);
    keepIfLongEnough();
  }
}

// Every line of at least `matches` pieces on the board, column by column. A cell some earlier scan
// has passed lies on a line that scan already judged, so no scan starts there. The storage of the
// lines is kept from search to search.
class MatchSearch {
 public:
  template <class Board>
  const std::vector<std::vector<int>>& Find(const Board& b, FindSeparating sep, int matches, bool onlyNew) {
    const int cols = b.cols(), rows = b.rows();
    seen_.assign(static_cast<size_t>(cols > 0 && rows > 0 ? cols * rows : 0), 0);
    lines_.clear();
    PieceState p;
    for (int col = 0; col < cols; ++col)
      for (int row = 0; row < rows; ++row) {
        if (!b.Look(col, row, p) || seen_[static_cast<size_t>(row * cols + col)]) continue;
        LinesAround(b, col, row, sep, matches, onlyNew, scratch_, &seen_);
        if (!scratch_.empty() && static_cast<int>(scratch_.size()) >= matches) lines_.push_back(scratch_);
      }
    return lines_;
  }
  const std::vector<std::vector<int>>& lines() const { return lines_; }
  // Whether the last search's scans passed the cell.
  bool Seen(int cell) const {
    return cell >= 0 && static_cast<size_t>(cell) < seen_.size() && seen_[static_cast<size_t>(cell)];
  }

 private:
  std::vector<unsigned char> seen_;
  std::vector<int> scratch_;
  std::vector<std::vector<int>> lines_;
};

}  // namespace bg
