// Blasts and a whole move played on a copy of the board, away from any scene.
#include "game/core/settle.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "board_text.h"
#include "game/core/blasts.h"
#include "game/core/matching.h"

namespace bg::testing {
namespace {

// A small seeded generator, as a bot looking ahead would bring its own.
class Seeded final : public RandomSource {
 public:
  explicit Seeded(uint64_t seed) : state_(seed * 2654435761u + 1) {}
  int Range(int lo, int hi) override {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return hi <= lo ? lo : lo + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(hi - lo));
  }

 private:
  uint64_t state_;
};

TEST(Blasts, CellsEachSpecialPieceTakes) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    int col, row;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {"a horizontal stripe takes its row", {"1 2 3", "4 1h 5", "2 3 4"}, 1, 1, {3, 4, 5}},
      {"a vertical stripe takes its column", {"1 2 3", "4 1v 5", "2 3 4"}, 1, 1, {1, 4, 7}},
      {"a package takes the square around it", {"1 2 3", "4 1p 5", "2 3 4"}, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      // Past the edge the board's lookups clamp onto it: the corner cell is listed four times.
      {"a package in the corner", {"1p 2 3", "4 1 5", "2 3 4"}, 0, 0, {0, 0, 1, 0, 0, 1, 3, 3, 4}},
      {"an ordinary piece takes nothing more", {"1 2 3", "4 1 5", "2 3 4"}, 1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BoardState b = BoardText(c.board);
    std::vector<int> out;
    BlastOf(b, b.IndexOf(c.col, c.row), out);
    EXPECT_EQ(out, c.cells);
  }
  EXPECT_TRUE(SurvivesBlasts(ItemsTypes::BOMB));
  EXPECT_TRUE(SurvivesBlasts(ItemsTypes::INGREDIENT));
  EXPECT_FALSE(SurvivesBlasts(ItemsTypes::PACKAGE));
}

TEST(Settle, RefillAvoidsTheNeighboursColours) {
  // Left (two cells in), right and below show 0, 1 and 2: only 3 and 4 remain.
  const BoardState b = BoardText({"1 0 - 1 2", "3 4 2 0 1"});
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Seeded random(seed);
    const int colour = RefillColour(&b, 2, 0, 5, -1, random);
    EXPECT_TRUE(colour == 3 || colour == 4) << colour;
  }
}

TEST(Settle, AMoveOnACopyLeavesTheBoardInPlayAlone) {
  const std::vector<std::string> rows = {"0 1 2 3 4 0", "1 2 0 0 3 1", "2 3 4 1 0 2",
                                         "3 4 1 2 1 3", "4 0 2 3 2 4", "0 1 3 4 3 0"};
  const BoardState original = BoardText(rows);
  BoardState copy = original;
  Seeded random(7);
  // The 0 at (4,2) goes up and completes 0 0 0 on the second row.
  const SettleResult r = PlayMove(copy, 4, 2, 0, -1, SettleRules{}, random);
  EXPECT_EQ(original, BoardText(rows));
  ASSERT_TRUE(r.kept);
  EXPECT_GE(r.pieces, 3);
  EXPECT_EQ(r.score, r.pieces * 10);
  EXPECT_NE(copy, original);
  // Settled: every cell holds a piece and no line is left.
  for (int c = 0; c < copy.size(); ++c) EXPECT_TRUE(copy.cell(c).hasPiece) << c;
  MatchSearch search;
  EXPECT_TRUE(search.Find(copy, FindSeparating::NONE, 3, false).empty());

  // The same seed plays the same move the same way.
  BoardState again = original;
  Seeded same(7);
  EXPECT_EQ(PlayMove(again, 4, 2, 0, -1, SettleRules{}, same).score, r.score);
  EXPECT_EQ(again, copy);
}

TEST(Settle, ASwapWithoutALineIsUndone) {
  const BoardState original = BoardText({"0 1 2", "1 2 0", "2 0 1"});
  BoardState b = original;
  Seeded random(1);
  EXPECT_FALSE(PlayMove(b, 0, 0, 1, 0, SettleRules{}, random).kept);
  EXPECT_EQ(b, original);
  EXPECT_FALSE(PlayMove(b, 2, 2, 1, 0, SettleRules{}, random).kept);  // off the board
  EXPECT_EQ(b, original);
}

TEST(Settle, JellyLosesALayerUnderAClearedPiece) {
  BoardState b = BoardText({"1 2 3 4", "2 0 0 3", "0 4 1 2", "3 1 4 1"});
  b.cell(b.IndexOf(0, 1)).type = SquareTypes::DOUBLEBLOCK;
  b.cell(b.IndexOf(0, 1)).layers = 2;
  // (0,2) up: 0 0 0 on row 1 over the jelly.
  Seeded random(3);
  const SettleResult r = PlayMove(b, 0, 2, 0, -1, SettleRules{}, random);
  ASSERT_TRUE(r.kept);
  EXPECT_EQ(b.cell(b.IndexOf(0, 1)).type, SquareTypes::BLOCK);
  EXPECT_GE(r.layers, 1);
}

// Refills that line up with nothing (colours of their own), so a case shows the move alone.
class Unknown final : public RandomSource {
 public:
  int Range(int lo, int hi) override { return hi > lo ? lo : 100 + next_++; }

 private:
  int next_ = 0;
};

TEST(Settle, ObstaclesIngredientsAndThrivingAsTheBoardInPlay) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    int col, row, dc, dr;
    int col2, row2;  // a cell to look at afterwards
    SquareTypes type;
    int layers;
    int score, ingredients;
  };
  // Each moves a 0 down into a line of three 0s on the row below.
  const Case cases[] = {
      {"a solid block beside the line breaks",
       {"1 2 3 4", "2 3 0 1", "0 0 4 S"},
       2,
       1,
       0,
       1,
       3,
       2,
       SquareTypes::EMPTY,
       0,
       3 * 10 + 100,
       0},
      {"an indestructible one stays",
       {"1 2 3 4", "2 3 0 1", "0 0 4 U"},
       2,
       1,
       0,
       1,
       3,
       2,
       SquareTypes::UNDESTROYABLE,
       1,
       3 * 10,
       0},
      {"a cage over jelly leaves the jelly",
       {"1 2 3 4", "2 3 0 1", "0 W0 4 1"},
       2,
       1,
       0,
       1,
       1,
       2,
       SquareTypes::BLOCK,
       1,
       3 * 10 + 100,
       0},
      {"double jelly loses one layer",
       {"1 2 3 4", "2 3 0 1", "D0 0 4 1"},
       2,
       1,
       0,
       1,
       0,
       2,
       SquareTypes::BLOCK,
       1,
       3 * 10 + 100,
       0},
      {"an ingredient that reaches the bottom leaves",
       {"1 2 3", "i 0 4", "0 3 0"},
       1,
       1,
       0,
       1,
       0,
       2,
       SquareTypes::EMPTY,
       0,
       4 * 10,
       1},
      {"a thriving block overgrows a piece beside it",
       {"1 2 3 4", "2 3 0 1", "0 0 4 1", "3 1 2 T"},
       2,
       1,
       0,
       1,
       3,
       2,
       SquareTypes::THRIVING,
       1,
       3 * 10,
       0},
      {"a thriving block hit spreads nowhere",
       {"1 2 3 4", "2 3 0 1", "0 0 4 1", "T 2 1 3"},
       2,
       1,
       0,
       1,
       1,
       3,
       SquareTypes::EMPTY,
       0,
       3 * 10 + 100,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardState b = BoardText(c.board);
    // The cage stands on jelly.
    for (int i = 0; i < b.size(); ++i)
      if (b.cell(i).type == SquareTypes::WIREBLOCK) b.cell(i).layers = 2;
    Unknown random;
    SettleRules rules;
    rules.colours = 0;
    const SettleResult r = PlayMove(b, c.col, c.row, c.dc, c.dr, rules, random);
    ASSERT_TRUE(r.kept);
    EXPECT_EQ(b.At(c.col2, c.row2)->type, c.type);
    EXPECT_EQ(b.At(c.col2, c.row2)->layers, c.layers);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.ingredients, c.ingredients);
  }
}

}  // namespace
}  // namespace bg::testing
