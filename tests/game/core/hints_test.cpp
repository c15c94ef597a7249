// The hint search's scan on board values: each pattern with its pieces and direction, cages, the
// pieces that never count, and the order in which moves are preferred.
#include "game/core/hints.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board_text.h"

namespace bg::testing {
namespace {

using Cell = std::pair<int, int>;  // (col, row)
constexpr Cell kT{4, 4};
constexpr int kCols = 9;

// Colours 2..5 along diagonals: no swap on it lines up three, and colours 0 and 1 are free for
// the moves a case plants. Tokens are laid out as a grid so cases can overwrite them.
using Grid = std::vector<std::vector<std::string>>;
Grid NoMoveGrid() {
  Grid g(kCols, std::vector<std::string>(kCols));
  for (int r = 0; r < kCols; ++r)
    for (int c = 0; c < kCols; ++c) g[r][c] = std::to_string(2 + (c + r) % 4);
  return g;
}

BoardState Board(const Grid& g) {
  std::vector<std::string> rows;
  for (const auto& row : g) {
    std::string line;
    for (const auto& t : row) line += (line.empty() ? "" : " ") + t;
    rows.push_back(line);
  }
  return BoardText(rows);
}

Grid Planted(const std::vector<Cell>& offsets, const std::string& token = "0") {
  Grid g = NoMoveGrid();
  for (auto [dc, dr] : offsets) g[kT.second + dr][kT.first + dc] = token;
  return g;
}

bool Scan(const BoardState& b, HintFound& found, int colours = 6) {
  HintGrid grid;
  FillHintGrid(b, grid);
  return FindHint(grid, colours, found);
}

Cell CellOf(int index) { return {index % kCols, index / kCols}; }

TEST(HintPatterns, EveryPatternFindsItsMoveWithPieceOrderAndDirection) {
  struct Case {
    int pattern;
    std::vector<Cell> pieces;  // offsets from T in the order the hint lists them
    Cell moving;
    int dx, dy;
  };
  const Case cases[] = {
      {1, {{0, 1}, {-1, 0}, {-2, 0}}, {0, 1}, 0, 1},
      {2, {{0, -1}, {-1, 0}, {-2, 0}}, {0, -1}, 0, -1},
      {3, {{0, 1}, {1, 0}, {2, 0}}, {0, 1}, 0, 1},
      {4, {{0, -1}, {1, 0}, {2, 0}}, {0, -1}, 0, -1},
      {5, {{1, 0}, {0, -1}, {0, -2}}, {1, 0}, -1, 0},
      {6, {{1, 0}, {0, 1}, {0, 2}}, {1, 0}, -1, 0},
      {7, {{-1, 0}, {0, -1}, {0, -2}}, {-1, 0}, 1, 0},
      {8, {{-1, 0}, {0, 1}, {0, 2}}, {-1, 0}, 1, 0},
      {9, {{-1, 0}, {1, 0}, {2, 0}}, {-1, 0}, 1, 0},
      {10, {{1, 0}, {-1, 0}, {-2, 0}}, {1, 0}, -1, 0},
      {11, {{0, -1}, {0, 1}, {0, 2}}, {0, -1}, 0, -1},
      {12, {{0, 1}, {0, -1}, {0, -2}}, {0, 1}, 0, 1},
      // Middle fill: the pieces in the order below, above, left, right.
      {13, {{0, 1}, {0, -1}, {-1, 0}}, {-1, 0}, 1, 0},
      {13, {{0, 1}, {0, -1}, {1, 0}}, {1, 0}, -1, 0},
      {13, {{0, 1}, {-1, 0}, {1, 0}}, {0, 1}, 0, 1},
      {13, {{0, -1}, {-1, 0}, {1, 0}}, {0, -1}, 0, -1},
      // All four neighbours of one colour: still a move (the left one moves in).
      {13, {{0, 1}, {0, -1}, {-1, 0}, {1, 0}}, {-1, 0}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " moving (" + std::to_string(c.moving.first) + "," +
                 std::to_string(c.moving.second) + ")");
    HintFound m;
    ASSERT_TRUE(Scan(Board(Planted(c.pieces)), m));
    EXPECT_EQ(m.pattern, c.pattern);
    EXPECT_EQ(m.colour, 0);
    EXPECT_EQ(Cell(m.col, m.row), kT);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(CellOf(m.cells[i]), Cell(kT.first + c.pieces[i].first, kT.second + c.pieces[i].second)) << i;
    EXPECT_EQ(CellOf(m.moving), Cell(kT.first + c.moving.first, kT.second + c.moving.second));
    EXPECT_EQ(std::make_pair(m.dx, m.dy), std::make_pair(c.dx, c.dy));
    // The direction is where the piece goes: up is toward row - 1, and it goes into T.
    EXPECT_EQ(Cell(CellOf(m.moving).first + m.dx, CellOf(m.moving).second - m.dy), kT);
  }
}

TEST(HintPatterns, WhatCountsAndWhatCagesStop) {
  struct Case {
    const char* what;
    std::vector<std::pair<Cell, std::string>> tokens;  // absolute cells over pattern 1 at T
    int pattern;                                       // 0: no move
  };
  const Cell below{kT.first, kT.second + 1}, left1{kT.first - 1, kT.second}, left2{kT.first - 2, kT.second};
  const Case cases[] = {
      {"plain pieces", {}, 1},
      {"a stripe and a package count by colour", {{below, "0v"}, {left2, "0p"}}, 1},
      {"a colour bomb never moves into a line", {{below, "b"}}, 0},
      {"an ingredient never does", {{below, "i"}}, 0},
      {"a caged moving piece stays", {{below, "W0"}}, 0},
      {"caged line pieces do not matter", {{left1, "W0"}, {left2, "W0"}}, 1},
      {"a caged target takes no piece", {{kT, "W" + std::to_string(2 + (kT.first + kT.second) % 4)}}, 0},
      {"an empty target has nothing to give", {{kT, "-"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g = Planted({{0, 1}, {-1, 0}, {-2, 0}});
    for (const auto& [cell, tok] : c.tokens) g[cell.second][cell.first] = tok;
    HintFound m;
    EXPECT_EQ(Scan(Board(g), m), c.pattern != 0);
    if (c.pattern) {
      EXPECT_EQ(m.pattern, c.pattern);
    }
  }
  // Colours past those in play are not looked for; nothing found on an empty grid.
  HintFound m;
  EXPECT_FALSE(Scan(Board(Planted({{0, 1}, {-1, 0}, {-2, 0}}, "5")), m, 5));
  EXPECT_FALSE(FindHint(HintGrid{}, 6, m));

  // A middle fill whose side piece is caged goes from the other side.
  Grid g = Planted({{0, 1}, {0, -1}, {-1, 0}, {1, 0}});
  g[kT.second][kT.first - 1] = "W0";
  ASSERT_TRUE(Scan(Board(g), m));
  EXPECT_EQ(m.pattern, kHintMiddleFill);
  EXPECT_EQ(CellOf(m.moving), Cell(kT.first + 1, kT.second));
  EXPECT_EQ(m.dx, -1);
}

TEST(HintPatterns, PrefersLowestColourThenLeftmostColumnThenTopRowThenPatternOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<Cell, const char*>> pieces;  // absolute cells
    int colour;
    Cell target;
    int pattern;
  };
  const Case cases[] = {
      {"colour before column",
       {{{1, 2}, "1"}, {{2, 1}, "1"}, {{3, 1}, "1"}, {{7, 6}, "0"}, {{6, 5}, "0"}, {{5, 5}, "0"}},
       0,
       {7, 5},
       1},
      {"column before row",
       {{{6, 1}, "0"}, {{5, 0}, "0"}, {{4, 0}, "0"}, {{3, 8}, "0"}, {{2, 7}, "0"}, {{1, 7}, "0"}},
       0,
       {3, 7},
       1},
      {"row before pattern",
       {{{3, 7}, "0"}, {{2, 6}, "0"}, {{1, 6}, "0"}, {{3, 3}, "0"}, {{4, 2}, "0"}, {{5, 2}, "0"}},
       0,
       {3, 2},
       3},
      {"pattern order", {{{4, 5}, "0"}, {{3, 4}, "0"}, {{2, 4}, "0"}, {{5, 4}, "0"}, {{6, 4}, "0"}}, 0, {4, 4}, 1},
      {"lines before middle fill", {{{4, 5}, "0"}, {{3, 4}, "0"}, {{2, 4}, "0"}, {{5, 4}, "0"}}, 0, {4, 4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g = NoMoveGrid();
    for (const auto& [cell, tok] : c.pieces) g[cell.second][cell.first] = tok;
    HintFound m;
    ASSERT_TRUE(Scan(Board(g), m));
    EXPECT_EQ(m.colour, c.colour);
    EXPECT_EQ(Cell(m.col, m.row), c.target);
    EXPECT_EQ(m.pattern, c.pattern);
  }
  HintFound none;
  EXPECT_FALSE(Scan(Board(NoMoveGrid()), none));
}

}  // namespace
}  // namespace bg::testing
