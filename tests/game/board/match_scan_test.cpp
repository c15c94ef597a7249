// The run scan of a cell and the controller's board-wide match search built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/board/board_art.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/random.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::Art;
using testing::BoardFixture;
using testing::PlainLevel;
using Cell = std::pair<int, int>;  // (col, row)

constexpr int kSize = 6;

std::vector<Cell> CellsOf(const std::vector<Item*>& pieces) {
  std::vector<Cell> out;
  for (const Item* it : pieces) out.emplace_back(it->square->col, it->square->row);
  std::sort(out.begin(), out.end());
  return out;
}

// The pieces standing in some row or column line of three or more equal ordinary colours,
// looked at directly, sorted.
std::vector<Item*> PiecesOnLines(const LevelManager& lm) {
  auto at = [&](int c, int r) -> Item* {
    Square* s = lm.GetSquare(c, r, false);
    Item* it = s ? s->item.get() : nullptr;
    if (!it || it->currentType == ItemsTypes::BOMB || it->currentType == ItemsTypes::INGREDIENT) return nullptr;
    return it;
  };
  std::vector<Item*> out;
  for (int r = 0; r < lm.level.maxRows; ++r)
    for (int c = 0; c < lm.level.maxCols; ++c)
      for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        Item* a = at(c, r);
        Item* b = at(c + dc, r + dr);
        Item* d = at(c + 2 * dc, r + 2 * dr);
        if (a && b && d && a->COLOR == b->COLOR && a->COLOR == d->COLOR) out.insert(out.end(), {a, b, d});
      }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

class MatchScanTest : public ::testing::Test {
 protected:
  MatchScanTest() : f(PlainLevel(kSize, kSize, 5)) {}
  void Set(const std::vector<std::string>& rows) { f.SetBoard(Art(rows)); }
  std::vector<Item*> Pieces() const {
    std::vector<Item*> out;
    for (Item* it : f.lm()->board.GetItems())
      if (it) out.push_back(it);
    return out;
  }
  std::vector<Cell> Scan(Cell at, FindSeparating dir, int matches = 3) {
    return CellsOf(f.SquareAt(at.first, at.second)->FindMatchesAround(dir, matches));
  }
  BoardFixture f;
};

TEST_F(MatchScanTest, RunThroughOneCell) {
  // A vertical 3 and a horizontal 4 crossing at (2,2); a pair at (0,5)-(1,5); a colour bomb and
  // an ingredient sitting in lines of colour 0.
  Set({"x x 0 x x x", "x x 0 x x x", "x 0 0 0 0 x", "x x x x x x", "0 0 b 0 i1 0", "5 5 x x x x"});
  struct Case {
    const char* name;
    Cell at;
    FindSeparating dir;
    int matches;
    std::vector<Cell> expected;
  };
  const std::vector<Case> cases = {
      {"both ways at a crossing: the column wins", {2, 2}, FindSeparating::NONE, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {"both ways from the column's top", {2, 0}, FindSeparating::NONE, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {"both ways from the row's end", {4, 2}, FindSeparating::NONE, 3, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"only the row at a crossing", {2, 2}, FindSeparating::HORIZONTAL, 3, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"only the column at a crossing", {2, 2}, FindSeparating::VERTICAL, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {"a column shorter than asked", {2, 1}, FindSeparating::VERTICAL, 4, {}},
      {"a pair is too short for 3", {0, 5}, FindSeparating::NONE, 3, {}},
      {"a pair is enough for 2", {1, 5}, FindSeparating::NONE, 2, {{0, 5}, {1, 5}}},
      {"a colour bomb ends the run", {0, 4}, FindSeparating::NONE, 2, {{0, 4}, {1, 4}}},
      {"the colour bomb itself has no run", {2, 4}, FindSeparating::NONE, 1, {}},
      {"an ingredient ends the run", {3, 4}, FindSeparating::HORIZONTAL, 1, {{3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scan(c.at, c.dir, c.matches), c.expected);
  }
}

TEST_F(MatchScanTest, SpecialPiecesCountButDestroyedPiecesDoNot) {
  Set({"x x x x x x", "0v 0 0p x x x", "x x x x x x", "x x 4h x x x", "x x 4 x x x", "x x 4 x x x"});
  EXPECT_EQ(Scan({1, 1}, FindSeparating::NONE), (std::vector<Cell>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Scan({2, 5}, FindSeparating::NONE), (std::vector<Cell>{{2, 3}, {2, 4}, {2, 5}}));
  f.ItemAt(2, 4)->destroying = true;
  EXPECT_TRUE(Scan({2, 5}, FindSeparating::NONE).empty());
  EXPECT_TRUE(Scan({2, 4}, FindSeparating::NONE).empty());
  f.ItemAt(2, 4)->destroying = false;
}

TEST_F(MatchScanTest, OnlyFallingCountsNewPiecesOnly) {
  LevelManager* lm = f.lm();
  Set({"0 0 0 x x x", "x x x x x x", "x 5 5 5 x x", "x x x x 4 x", "x x x x 4 x", "x x x x 4 x"});
  auto markNew = [&](const std::vector<Cell>& cells) {
    for (Item* it : Pieces()) it->justCreatedItem = false;
    for (auto [c, r] : cells) f.ItemAt(c, r)->justCreatedItem = true;
  };
  struct Case {
    const char* name;
    std::vector<Cell> fresh;
    size_t groups;
  };
  const std::vector<Case> cases = {
      {"old pieces only", {}, 0},
      {"a line of three new pieces", {{1, 2}, {2, 2}, {3, 2}}, 1},
      {"two new and one old", {{0, 0}, {1, 0}}, 0},
      {"new pieces in two lines", {{0, 0}, {1, 0}, {2, 0}, {1, 2}, {2, 2}, {3, 2}}, 2},
      {"a new piece on top of an old pair", {{4, 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markNew(c.fresh);
    lm->resolution.onlyFalling = true;
    const auto groups = lm->GetMatches(FindSeparating::NONE, 3);
    lm->resolution.onlyFalling = false;
    EXPECT_EQ(groups.size(), c.groups);
    for (const auto& g : groups)
      for (const Item* it : g) EXPECT_TRUE(it->justCreatedItem);
  }
  markNew({});
  EXPECT_EQ(lm->GetMatches(FindSeparating::NONE, 3).size(), 3u);
}

TEST_F(MatchScanTest, GetMatchesFindsEveryLineAndCountsEveryPiece) {
  LevelManager* lm = f.lm();
  Set({"0 0 0 0 x x", "x x x x x 4", "x x x x x 4", "x 5 x x x 4", "x 5 5 5 x x", "x 5 x b 0 0"});
  const auto groups = lm->GetMatches(FindSeparating::NONE, 3);
  std::vector<std::vector<Cell>> found;
  for (const auto& g : groups) found.push_back(CellsOf(g));
  // By columns from the left: the row of 0s from its first piece, the column of 5s from its
  // top, then the 5s' row from (2,4), as the column's scan never looked sideways, then the 4s.
  const std::vector<std::vector<Cell>> expected = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
      {{1, 3}, {1, 4}, {1, 5}},
      {{1, 4}, {2, 4}, {3, 4}},
      {{5, 1}, {5, 2}, {5, 3}},
  };
  EXPECT_EQ(found, expected);
  EXPECT_EQ(lm->resolution.newCombines().size(), groups.size());
  for (Item* it : Pieces()) {
    if (it->currentType == ItemsTypes::BOMB) continue;
    EXPECT_TRUE(lm->resolution.matchSearch.Seen(it->square->row * lm->level.maxCols + it->square->col))
        << it->square->col << "," << it->square->row;
  }

  // A second search starts afresh.
  Set({"x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x"});
  EXPECT_TRUE(lm->GetMatches(FindSeparating::NONE, 3).empty());
  EXPECT_TRUE(lm->resolution.newCombines().empty());
}

// The search must see a line however the board is coloured, or the settling would stop with
// lines left and the refill would hand out ready-made lines.
TEST(MatchScanRandomBoards, GetMatchesFindsLinesWheneverThereAreAny) {
  BoardFixture f(PlainLevel(9, 9, 5));
  LevelManager* lm = f.lm();
  const std::vector<Item*> pieces = lm->board.GetItems();
  ASSERT_EQ(pieces.size(), 81u);
  RandomGenerator gen(7);
  int withLines = 0;
  for (int board = 0; board < 3000; ++board) {
    // A board without lines with 1 to 40 pieces recoloured: lines, pairs and near misses of
    // every kind, and many boards with none.
    for (Item* it : pieces) it->COLOR = 1 + (it->square->col + it->square->row) % 3;
    for (int k = 1 + board % 40; k > 0; --k) pieces[static_cast<size_t>(gen.Range(0, 81))]->COLOR = gen.Range(0, 4);
    const std::vector<Item*> expected = PiecesOnLines(*lm);
    withLines += !expected.empty();
    std::vector<Item*> found;
    for (const auto& g : lm->GetMatches(FindSeparating::NONE, 3)) found.insert(found.end(), g.begin(), g.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Groups hold only pieces on lines, and some group is found whenever a line exists. Not every
    // piece on a line needs a group: a piece whose column is a line reports only the column.
    ASSERT_EQ(found.empty(), expected.empty()) << "board " << board;
    ASSERT_TRUE(std::includes(expected.begin(), expected.end(), found.begin(), found.end())) << "board " << board;
  }
  EXPECT_GT(withLines, 1000);
  EXPECT_LT(withLines, 2500);
}

TEST(MatchScanRandomBoards, OpenedLevelsHoldNoReadyMadeLines) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    BoardFixture f(PlainLevel(9, 9, 3), seed);
    EXPECT_TRUE(PiecesOnLines(*f.lm()).empty());
    EXPECT_TRUE(f.lm()->GetMatches(FindSeparating::NONE, 3).empty());
  }
}

}  // namespace
}  // namespace bg
