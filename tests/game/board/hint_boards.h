#pragma once
// Boards for the hint tests: a background without any move, levels with caged cells, and an
// independent check of what a player could do (try every swap and look for a line of three).
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "support/board_fixture.h"

namespace bg::testing {

// Colours 2..5 along diagonals: no swap on it lines up three, and colours 0 and 1 are free for
// the moves a test plants.
inline std::vector<std::string> NoMoveBoard(int cols = 9, int rows = 9) {
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < cols; ++c) line += (c ? " " : "") + std::to_string(2 + (c + r) % 4);
    out.push_back(line);
  }
  return out;
}

inline void Put(std::vector<std::string>& board, int col, int row, const std::string& token) {
  std::vector<std::string> toks;
  std::string cur;
  for (char ch : board[row] + " ") {
    if (ch == ' ') {
      if (!cur.empty()) toks.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  toks[col] = token;
  std::string line;
  for (size_t i = 0; i < toks.size(); ++i) line += (i ? " " : "") + toks[i];
  board[row] = line;
}

// The moveless board with one move planted: the bottom piece of column 4 moves up under a pair of
// its colour. Its pieces are kBottomRowMoveCells.
inline std::vector<std::string> BottomRowMoveBoard() {
  auto b = NoMoveBoard();
  for (int row : {8, 6, 5}) Put(b, 4, row, "0");
  return b;
}
inline const std::set<std::pair<int, int>> kBottomRowMoveCells = {{4, 8}, {4, 6}, {4, 5}};

// A score level whose listed cells carry a cage ("13") or are holes ("00").
inline std::string LevelWithCells(int cols, int rows, const std::vector<std::pair<int, int>>& cages,
                                  const std::vector<std::pair<int, int>>& holes = {}, int colors = 6) {
  std::string s = "MODE 0\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\nLIMIT 0/30\nCOLOR LIMIT " +
                  std::to_string(colors) + "\nSTARS 100/200/300\n";
  std::set<std::pair<int, int>> cage(cages.begin(), cages.end()), hole(holes.begin(), holes.end());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c) s += ' ';
      s += hole.count({c, r}) ? "00" : cage.count({c, r}) ? "13" : "10";
    }
    s += '\n';
  }
  return s;
}

// Every swap a player could make that lines up three, as (from col, from row, to col, to row):
// the piece from `from` arrives in `to` and completes a line there. Found by trying each swap on
// a copy of the colours, without any of the search's patterns.
struct PlayerMove {
  int fc, fr, tc, tr;
  bool operator<(const PlayerMove& o) const { return std::tie(fc, fr, tc, tr) < std::tie(o.fc, o.fr, o.tc, o.tr); }
};

// The board's colours as plain numbers (-1: no piece) and which pieces a finger can move.
struct ColourGrid {
  explicit ColourGrid(const LevelManager& lm)
      : cols(lm.level.maxCols),
        rows(lm.level.maxRows),
        colour(static_cast<size_t>(cols) * static_cast<size_t>(rows), -1),
        movable(colour.size(), false) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        Square* sq = lm.GetSquare(c, r, false);
        Item* it = sq ? sq->item.get() : nullptr;
        if (!it) continue;
        colour[Index(c, r)] = it->COLOR;
        movable[Index(c, r)] = sq->type != SquareTypes::WIREBLOCK && sq->CanGoInto();
      }
  }
  size_t Index(int c, int r) const {
    return static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c);
  }
  int At(int c, int r) const { return colour[Index(c, r)]; }
  // Whether the piece at (c, r) stands in a row or column of three of one ordinary colour.
  bool LineAt(int c, int r, int colors) const {
    const int k = At(c, r);
    if (k < 0 || k >= colors) return false;
    int h = 1, v = 1;
    for (int x = c - 1; x >= 0 && At(x, r) == k; --x) ++h;
    for (int x = c + 1; x < cols && At(x, r) == k; ++x) ++h;
    for (int y = r - 1; y >= 0 && At(c, y) == k; --y) ++v;
    for (int y = r + 1; y < rows && At(c, y) == k; ++y) ++v;
    return h >= 3 || v >= 3;
  }

  int cols, rows;
  std::vector<int> colour;
  std::vector<bool> movable;
};

inline std::set<PlayerMove> MovesAPlayerHas(const LevelManager& lm, int colors = 6) {
  ColourGrid g(lm);
  std::set<PlayerMove> out;
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c)
      for (const auto& s : steps) {
        const int tc = c + s[0], tr = r + s[1];
        if (tc < 0 || tr < 0 || tc >= g.cols || tr >= g.rows) continue;
        const size_t from = g.Index(c, r), to = g.Index(tc, tr);
        if (!g.movable[from] || !g.movable[to]) continue;
        std::swap(g.colour[from], g.colour[to]);
        if (g.LineAt(tc, tr, colors)) out.insert({c, r, tc, tr});
        std::swap(g.colour[from], g.colour[to]);
      }
  return out;
}

// The hint pulses seen while the game runs: when each started and on which cells.
struct TipPulse {
  double time;
  std::set<std::pair<int, int>> cells;  // (col, row) of the pulsing pieces
};

class TipWatcher {
 public:
  explicit TipWatcher(BoardFixture& f) : f_(f) {}

  // Runs `seconds` of game time and notes every "tip" pulse that starts; `everyFrame` runs
  // before each frame.
  void Run(double seconds, const std::function<void()>& everyFrame = {}) {
    const double end = f_.world().time.time + seconds;
    while (f_.world().time.time + 1e-9 < end) {
      if (everyFrame) everyFrame();
      f_.game().RunFrame();
      Look();
    }
  }
  // Runs until the next pulse starts (at most `maxSeconds`); false when none came.
  bool RunToNextPulse(double maxSeconds = 5) {
    const size_t before = pulses.size();
    const double end = f_.world().time.time + maxSeconds;
    while (pulses.size() == before && f_.world().time.time < end) {
      f_.game().RunFrame();
      Look();
    }
    return pulses.size() > before;
  }
  double now() const { return f_.world().time.time; }

  std::vector<TipPulse> pulses;

 private:
  struct Seen {
    Ref<Item> item;
    float playhead;
  };
  void Look() {
    std::vector<Seen> tipping;
    TipPulse pulse{now(), {}};
    for (Item* it : f_.lm()->AllItemsInScene()) {
      const AnimClip* clip = it->anim ? it->anim->current() : nullptr;
      if (!clip || clip->name != "tip") continue;
      const float t = it->anim->playhead();
      bool fresh = true;
      for (const Seen& s : last_)
        if (s.item == it && s.playhead <= t) fresh = false;
      if (fresh && it->square) pulse.cells.insert({it->square->col, it->square->row});
      tipping.push_back({Ref<Item>(it), t});
    }
    last_ = std::move(tipping);
    if (!pulse.cells.empty()) pulses.push_back(pulse);
  }
  BoardFixture& f_;
  std::vector<Seen> last_;
};

// Ends every hint search and pending hint of the level, so that a test starts the hints afresh:
// the board is held busy until each of them has looked at it, then a move is counted, which
// tells them all that the settling of that move takes over.
inline void QuietHints(BoardFixture& f) {
  LevelManager* lm = f.lm();
  lm->DragBlocked(true);
  f.game().RunSeconds(2.5);
  ++lm->resolution.moveID;
  lm->DragBlocked(false);
  f.game().RunFrames(2);
}

}  // namespace bg::testing
