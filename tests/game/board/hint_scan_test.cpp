// The move scan behind the hint on the board in play: cages read from the level's cells, and
// agreement with what a player could actually do (the patterns and their order are the core's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/board/ai.h"
#include "hint_boards.h"
#include "platform/random.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;
using testing::LevelWithCells;
using testing::NoMoveBoard;
using testing::PlainLevel;
using testing::Put;
using Cell = std::pair<int, int>;  // (col, row)

constexpr Cell kT{4, 4};

Cell CellOf(const Item* it) { return {it->square->col, it->square->row}; }

// Plants colour-0 pieces at offsets from T on the moveless background.
std::vector<std::string> Planted(const std::vector<Cell>& offsets, const std::string& token = "0") {
  auto b = NoMoveBoard();
  for (auto [dc, dr] : offsets) Put(b, kT.first + dc, kT.second + dr, token);
  return b;
}

HintMove Scan(BoardFixture& f) {
  HintMove m;
  EXPECT_NE(AI::THIS, nullptr);
  if (AI::THIS) {
    EXPECT_TRUE(AI::THIS->FindMove(m)) << ::testing::PrintToString(f.Board());
  }
  return m;
}

TEST(HintScan, CagesStopTheMovingPieceAndTheTargetButNotTheLine) {
  struct CageCase {
    const char* what;
    std::vector<Cell> cages;  // absolute cells
    bool found;
  };
  // Pattern 1 at T: the moving piece below T, the line to its left.
  const std::vector<CageCase> cases = {
      {"moving piece caged", {{kT.first, kT.second + 1}}, false},
      {"line pieces caged", {{kT.first - 1, kT.second}, {kT.first - 2, kT.second}}, true},
      {"target caged", {kT}, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    BoardFixture f(LevelWithCells(9, 9, tc.cages));
    ASSERT_EQ(f.SquareAt(tc.cages[0].first, tc.cages[0].second)->type, SquareTypes::WIREBLOCK);
    f.SetBoard(Planted({{0, 1}, {-1, 0}, {-2, 0}}));
    HintMove m;
    EXPECT_EQ(AI::THIS->FindMove(m), tc.found);
    EXPECT_EQ(!testing::MovesAPlayerHas(*f.lm()).empty(), tc.found);
    if (tc.found) {
      EXPECT_EQ(m.pattern, 1);
    }
  }

  // A middle fill whose side piece is caged still goes when the other side can move in.
  BoardFixture f(LevelWithCells(9, 9, {{kT.first - 1, kT.second}}));
  f.SetBoard(Planted({{0, 1}, {0, -1}, {-1, 0}, {1, 0}}));
  const HintMove m = Scan(f);
  EXPECT_EQ(m.pattern, 13);
  EXPECT_EQ(CellOf(m.moving), Cell(kT.first + 1, kT.second));
  EXPECT_EQ(m.direction, Vector3(-1, 0, 0));
}

TEST(HintScan, FindsAMoveExactlyWhenAPlayerHasOneAndItIsARealOne) {
  // Random boards with cages, holes, empty cells, specials, bombs and ingredients. Fully random
  // boards of this size nearly always hold a move, so every other round starts from a moveless
  // background (four colours along diagonals, in a random order and direction) and scatters a few
  // random pieces over it, which sometimes makes a move and sometimes does not.
  const std::vector<Cell> cages = {{1, 1}, {4, 0}, {2, 4}, {5, 5}, {0, 6}, {6, 3}, {3, 2}};
  const std::vector<Cell> holes = {{6, 0}, {3, 6}};
  BoardFixture f(LevelWithCells(7, 7, cages, holes));
  f.lm()->DragBlocked(true);  // keep the game's own hint search off these boards
  RandomGenerator rng(12345);
  auto randomToken = [&](int colors) {
    const int roll = rng.Range(0, 100);
    std::string tok = std::to_string(rng.Range(0, colors));
    if (roll < 3) return std::string("-");
    if (roll < 5) return std::string("b");
    if (roll < 7) return std::string("i2");
    if (roll < 10) tok += "h";
    return tok;
  };
  int withMove = 0, without = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::vector<std::string>> grid(7, std::vector<std::string>(7));
    // Dealt like the game deals: no ready-made line, since the hint only ever sees a still board.
    auto colourOf = [&](int c, int r) {
      if (c < 0 || r < 0 || c >= 7 || r >= 7 || grid[r][c].empty() || !std::isdigit(grid[r][c][0])) return -1;
      return grid[r][c][0] - '0';
    };
    auto inLine = [&](int c, int r) {
      const int k = colourOf(c, r);
      if (k < 0) return false;
      int h = 1, v = 1;
      for (int x = c - 1; colourOf(x, r) == k; --x) ++h;
      for (int x = c + 1; colourOf(x, r) == k; ++x) ++h;
      for (int y = r - 1; colourOf(c, y) == k; --y) ++v;
      for (int y = r + 1; colourOf(c, y) == k; ++y) ++v;
      return h >= 3 || v >= 3;
    };
    auto deal = [&](int c, int r, int colors) {
      const std::string before = grid[r][c];
      for (int tries = 0; tries < 20; ++tries) {
        grid[r][c] = randomToken(colors);
        if (!inLine(c, r)) return;
      }
      grid[r][c] = before.empty() ? "-" : before;
    };
    if (round % 2 == 0) {
      const int colors = 3 + round / 2 % 4;
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) deal(c, r, colors);
    } else {
      std::vector<int> palette = {0, 1, 2, 3, 4, 5};
      for (int i = 5; i > 0; --i) std::swap(palette[i], palette[rng.Range(0, i + 1)]);
      const bool rising = rng.Range(0, 2) == 1;
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) grid[r][c] = std::to_string(palette[((rising ? c - r : c + r) % 4 + 4) % 4]);
      for (int k = rng.Range(1, 5); k > 0; --k) deal(rng.Range(0, 7), rng.Range(0, 7), 6);
    }
    std::vector<std::string> rows;
    for (const auto& row : grid) {
      std::string line;
      for (const auto& tok : row) line += (line.empty() ? "" : " ") + tok;
      rows.push_back(line);
    }
    f.SetBoard(rows);
    const auto playerMoves = testing::MovesAPlayerHas(*f.lm());
    HintMove m;
    const bool found = AI::THIS->FindMove(m);
    ASSERT_EQ(found, !playerMoves.empty()) << ::testing::PrintToString(f.Board());
    if (!found) {
      ++without;
      continue;
    }
    ++withMove;
    const Cell from = CellOf(m.moving);
    const Cell to(from.first + static_cast<int>(m.direction.x), from.second - static_cast<int>(m.direction.y));
    EXPECT_EQ(to, Cell(m.col, m.row));
    EXPECT_TRUE(playerMoves.count({from.first, from.second, to.first, to.second}))
        << ::testing::PrintToString(f.Board());
    // The three pieces are of the move's colour and, with the moving one in T, stand in one line.
    int sameCol = 0, sameRow = 0;
    for (Item* it : m.items) {
      ASSERT_NE(it, nullptr);
      EXPECT_EQ(it->COLOR, m.color);
      const Cell at = it == m.moving ? to : CellOf(it);
      sameCol += at.first == to.first;
      sameRow += at.second == to.second;
    }
    EXPECT_TRUE(sameCol == 3 || sameRow == 3);
    // Of all the player's moves, the one shown has the lowest colour, then the leftmost target
    // column, then the top target row.
    std::tuple<int, int, int> first(INT_MAX, INT_MAX, INT_MAX);
    for (const auto& pm : playerMoves)
      first = std::min(first, std::make_tuple(f.ItemAt(pm.fc, pm.fr)->COLOR, pm.tc, pm.tr));
    EXPECT_EQ(first, std::make_tuple(m.color, m.col, m.row)) << ::testing::PrintToString(f.Board());
  }
  // Both kinds of board were met.
  EXPECT_GT(withMove, 100);
  EXPECT_GT(without, 40);
}

}  // namespace
}  // namespace bg
