// The combine build: which lines become groups, how crossing lines join, which special piece a
// group yields and which of its pieces turns into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/board/board_art.h"
#include "game/board/combine.h"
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

// Lays out small letter boards, runs the combine build on them and compares three results: the
// returned groups, the manager's Combine records and the nextType marks left on the pieces. The
// fixture's Set prepares a board with no marks and no remembered swap, Build runs the build, and
// Combines and Marks read what it left behind. Marks live on the pieces and add up across builds,
// so repeated builds on one board need ClearMarks in between. Tests of a player's swap must fill
// in the dragged and switched pieces after Set, because Set resets both.
constexpr int kSize = 7;

// Every test works on one plain 7x7 level whose pieces are replaced through Set, so state left on
// the board or in the resolution by one case has to be wiped before the next.
class MatchCombineTest : public ::testing::Test {
 protected:
  MatchCombineTest() : f(PlainLevel(kSize, kSize, 5)) {}

  // Collected afresh on each call, because the set of pieces changes with the board. The pointers
  // are borrowed from the board.
  std::vector<Item*> Pieces() const {
    std::vector<Item*> out;
    // The board's list can hold null entries, and callers dereference each piece without checking.
    for (Item* it : f.lm()->board.GetItems())
      if (it) out.push_back(it);
    return out;
  }
  // Marks reports any nextType other than NONE, so a mark left from an earlier build would be
  // counted as a result of the next one.
  void ClearMarks() {
    for (Item* it : Pieces()) it->nextType = ItemsTypes::NONE;
  }
  // Leaves the board as if its pieces had fallen into place: with no dragged or switched piece,
  // the build has to choose the special piece's cell and stripe direction at random.
  void Set(const std::vector<std::string>& rows) {
    f.SetBoard(Art(rows));
    ClearMarks();
    f.lm()->resolution.lastDraggedItem.reset();
    f.lm()->resolution.lastSwitchedItem.reset();
  }
  // Has side effects beyond the returned lists: it also sets nextType on the chosen pieces and
  // renews the records that Combines returns.
  std::vector<std::vector<Item*>> Build() { return f.lm()->resolution.combineManager()->GetCombine(); }
  // A reference to the manager's own list, so read it after Build. Its entries match the groups
  // Build returned, index by index.
  const std::vector<Combine*>& Combines() const { return f.lm()->resolution.combineManager()->combines(); }

  // Sorted by column and then row, so groups compare equal whatever order their pieces were listed
  // in. Duplicates stay: a crossing piece that is listed twice gives its cell twice.
  static std::vector<Cell> CellsOf(const std::vector<Item*>& group) {
    std::vector<Cell> out;
    for (const Item* it : group) out.emplace_back(it->square->col, it->square->row);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The pieces that will turn into special pieces, with the kind they turn into.
  std::vector<std::pair<Cell, ItemsTypes>> Marks() const {
    std::vector<std::pair<Cell, ItemsTypes>> out;
    for (Item* it : Pieces())
      if (it->nextType != ItemsTypes::NONE) out.push_back({{it->square->col, it->square->row}, it->nextType});
    std::sort(out.begin(), out.end());
    return out;
  }

  BoardFixture f;
};

bool IsStriped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }

// One group per case; its pieces are exactly the board's colour-0 pieces, the crossing listed twice.
TEST_F(MatchCombineTest, ShapesGiveOneGroupWithItsSpecialPiece) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int hCount, vCount;
    int entries;  // pieces listed, the crossing of two lines counted twice
    ItemsTypes yields;
  };
  // Without a swap the stripe direction is drawn at random: either is right.
  const ItemsTypes kStriped = static_cast<ItemsTypes>(-1);
  // A straight line has 1 in its other direction, as a piece counts as a run of one. Where two
  // lines cross, entries is hCount + vCount: the L has 3 + 3 = 6 entries for 5 pieces. A run of
  // five gives a BOMB even when crossed, while a 4 crossed by a 3 gives a PACKAGE and not a
  // striped piece.
  const std::vector<Case> cases = {
      {"horizontal 3",
       {"x x x x x x x", "x 0 0 0 x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       1,
       3,
       ItemsTypes::NONE},
      {"vertical 3 at the bottom edge",
       {"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x 0", "x x x x x x 0",
        "x x x x x x 0"},
       1,
       3,
       3,
       ItemsTypes::NONE},
      {"horizontal 4",
       {"0 0 0 0 x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       4,
       1,
       4,
       kStriped},
      {"vertical 4",
       {"x x x x x x x", "x x 0 x x x x", "x x 0 x x x x", "x x 0 x x x x", "x x 0 x x x x", "x x x x x x x",
        "x x x x x x x"},
       1,
       4,
       4,
       kStriped},
      {"horizontal 5",
       {"x x x x x x x", "x x x x x x x", "x 0 0 0 0 0 x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       5,
       1,
       5,
       ItemsTypes::BOMB},
      {"horizontal 7",
       {"x x x x x x x", "x x x x x x x", "x x x x x x x", "0 0 0 0 0 0 0", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       7,
       1,
       7,
       ItemsTypes::BOMB},
      {"vertical 5",
       {"x x x x x x 0", "x x x x x x 0", "x x x x x x 0", "x x x x x x 0", "x x x x x x 0", "x x x x x x x",
        "x x x x x x x"},
       1,
       5,
       5,
       ItemsTypes::BOMB},
      {"L, corner bottom left",
       {"x x x x x x x", "x 0 x x x x x", "x 0 x x x x x", "x 0 0 0 x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       6,
       ItemsTypes::PACKAGE},
      {"L, corner top right",
       {"x x x x x x x", "x 0 0 0 x x x", "x x x 0 x x x", "x x x 0 x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       6,
       ItemsTypes::PACKAGE},
      {"T",
       {"x x x x x x x", "x 0 0 0 x x x", "x x 0 x x x x", "x x 0 x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       6,
       ItemsTypes::PACKAGE},
      {"upside-down T",
       {"x x x x x x x", "x x x x x x x", "x x x 0 x x x", "x x x 0 x x x", "x x 0 0 0 x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       6,
       ItemsTypes::PACKAGE},
      {"cross",
       {"x x x x x x x", "x x 0 x x x x", "x 0 0 0 x x x", "x x 0 x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       6,
       ItemsTypes::PACKAGE},
      {"vertical 4 crossed by horizontal 3",
       {"x x x x x x x", "x x 0 x x x x", "x 0 0 0 x x x", "x x 0 x x x x", "x x 0 x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       4,
       7,
       ItemsTypes::PACKAGE},
      {"horizontal 5 crossed in its middle by vertical 3",
       {"x x x x x x x", "x x x 0 x x x", "x 0 0 0 0 0 x", "x x x 0 x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       5,
       3,
       8,
       ItemsTypes::BOMB},
      {"L with an arm of 5",
       {"0 x x x x x x", "0 x x x x x x", "0 x x x x x x", "0 x x x x x x", "0 0 0 x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       5,
       8,
       ItemsTypes::BOMB},
      {"striped pieces and packages take part with their colour",
       {"x x x x x x x", "x 0v 0 0p x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       1,
       3,
       ItemsTypes::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.board);
    const auto groups = Build();
    // Fatal on purpose, since the checks below index the first group and the first record.
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(Combines().size(), 1u);
    EXPECT_EQ(Combines()[0]->hCount, c.hCount);
    EXPECT_EQ(Combines()[0]->vCount, c.vCount);
    EXPECT_EQ(static_cast<int>(groups[0].size()), c.entries);

    std::vector<Cell> distinct = CellsOf(groups[0]);
    // Removes only neighbouring duplicates, which works because CellsOf sorted the cells. For the
    // cross, 6 entries shrink to 5 cells.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<Cell> zeros;
    // Compares the colour alone, so striped pieces and packages of colour 0 are expected in the
    // group as well.
    for (Item* it : Pieces())
      if (it->COLOR == 0) zeros.emplace_back(it->square->col, it->square->row);
    std::sort(zeros.begin(), zeros.end());
    EXPECT_EQ(distinct, zeros);

    const auto marks = Marks();
    if (c.yields == ItemsTypes::NONE) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    ASSERT_EQ(marks.size(), 1u);
    // The mark may sit on any piece of the group, because without a swap its place is random.
    EXPECT_TRUE(std::binary_search(distinct.begin(), distinct.end(), marks[0].first));
    if (c.yields == kStriped)
      EXPECT_TRUE(IsStriped(marks[0].second)) << static_cast<int>(marks[0].second);
    else
      EXPECT_EQ(marks[0].second, c.yields);
  }
}

TEST_F(MatchCombineTest, LinesThatDoNotCrossStaySeparateAndBrokenRunsDoNotCount) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    // Cells within a group are sorted to match CellsOf, but the groups themselves are compared by
    // index, so their order matters.
    std::vector<std::vector<Cell>> groups;  // in build order
  };
  // In the broken lines no run reaches three: two 0s on each side of the bomb or the empty cell,
  // and two above and one below the ingredient. Four pieces of a colour in one line are not enough
  // when they are interrupted.
  const std::vector<Case> cases = {
      {"two lines of one colour side by side, a line of another colour touching",
       {"0 0 0 x x x x", "x x x x x x x", "x 0 0 0 x x x", "x x x x 5 5 5", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {{{0, 0}, {1, 0}, {2, 0}}, {{1, 2}, {2, 2}, {3, 2}}, {{4, 3}, {5, 3}, {6, 3}}}},
      {"lines of two in a 2x2 square",
       {"x x x x x x x", "x 0 0 x x x x", "x 0 0 x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {}},
      {"a colour bomb breaks a line",
       {"0 0 b 0 0 x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {}},
      {"an ingredient breaks a column",
       {"x x x x x x x", "x 0 x x x x x", "x 0 x x x x x", "x i1 x x x x x", "x 0 x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {}},
      {"an empty cell breaks a line",
       {"x x x x x x x", "0 0 - 0 0 x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {}},
      {"a line of three next to a colour bomb still counts",
       {"x x x x x x x", "x x x x x x x", "b 0 0 0 x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       {{{1, 2}, {2, 2}, {3, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.board);
    const auto groups = Build();
    ASSERT_EQ(groups.size(), c.groups.size());
    for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(CellsOf(groups[i]), c.groups[i]) << "group " << i;
    // Every group here is a plain line of three, which yields no special piece.
    EXPECT_TRUE(Marks().empty());
  }
}

// Two columns crossing one row: the first crossing merges the row with the left column, the
// second merges the right column with that whole group.
TEST_F(MatchCombineTest, TwoColumnsCrossingOneRowGiveTwoMergedGroups) {
  Set({"x x x x x x x", "x 0 x x 0 x x", "x 0 x x 0 x x", "x 0 0 0 0 x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  const auto groups = Build();
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(Combines().size(), 2u);
  const std::vector<Cell> row = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
  const std::vector<Cell> left = {{1, 1}, {1, 2}, {1, 3}};
  const std::vector<Cell> right = {{4, 1}, {4, 2}, {4, 3}};
  // Keeps duplicates like CellsOf does, so a corner shared by a row and a column must appear twice
  // in the group as well.
  auto join = [](std::vector<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(CellsOf(groups[0]), join({row, left}));
  // The row and the left column belong to both groups. This one has 3 + 4 + 3 = 10 entries for 8
  // different pieces, with both corners listed twice.
  EXPECT_EQ(CellsOf(groups[1]), join({right, row, left}));
  EXPECT_EQ(Combines()[0]->hCount, 4);
  EXPECT_EQ(Combines()[0]->vCount, 3);
  EXPECT_EQ(Combines()[0]->nextType, ItemsTypes::PACKAGE);
  EXPECT_EQ(Combines()[1]->hCount, 4);
  // Counts pieces from both columns, so the group reaches five and yields a BOMB although no
  // single line on the board is longer than four.
  EXPECT_EQ(Combines()[1]->vCount, 5);
  EXPECT_EQ(Combines()[1]->nextType, ItemsTypes::BOMB);
}

TEST_F(MatchCombineTest, SpecialPieceGoesToTheSwappedPieceOfTheGroup) {
  LevelManager* lm = f.lm();
  // Row 2 holds a horizontal 4 of colour 0 through (2,2); column 5 a vertical 3 of colour 5
  // ending at (5,3). Pretend the player dragged (2,2) and swapped it with (5,3)'s piece: only
  // the piece of the group's colour is used for that group.
  const std::vector<std::string> board = {"x x x x x x x", "x x x x x 5 x", "0 0 0 0 x 5 x", "x x x x x 5 x",
                                          "x x x x x x x", "x x x x x x x", "x x x x x x x"};
  struct Case {
    const char* name;
    Cell dragged, switched;
    Vector2 moveDirection;
    Cell expectedCell;
    ItemsTypes expected;
  };
  // The stripe follows the dragged piece's moveDirection: a move along x gives a horizontal
  // stripe, one along y a vertical one. In the last case the dragged piece has colour 5, so the
  // mark for the 0s goes to its partner at (1,2), still with the dragged piece's direction.
  const std::vector<Case> cases = {
      {"drag along the line", {2, 2}, {5, 3}, {1, 0}, {2, 2}, ItemsTypes::HORIZONTAL_STRIPPED},
      {"drag across the line", {2, 2}, {5, 3}, {0, -1}, {2, 2}, ItemsTypes::VERTICAL_STRIPPED},
      {"group of the partner's colour", {5, 3}, {1, 2}, {1, 0}, {1, 2}, ItemsTypes::HORIZONTAL_STRIPPED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several seeds tell a fixed choice from a lucky one: a random pick among the four cells of
    // the line could hit the expected cell once, but hardly four times in a row.
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
      Random::InitState(seed);
      Set(board);
      Item* dragged = f.ItemAt(c.dragged.first, c.dragged.second);
      dragged->moveDirection = c.moveDirection;
      lm->resolution.lastDraggedItem = dragged;
      lm->resolution.lastSwitchedItem = f.ItemAt(c.switched.first, c.switched.second);
      Build();
      // Exactly one mark is expected. The vertical 3 of colour 5 yields nothing, even when one of
      // the swapped pieces stands in it.
      const std::vector<std::pair<Cell, ItemsTypes>> expected = {{c.expectedCell, c.expected}};
      EXPECT_EQ(Marks(), expected) << "seed " << seed;
    }
  }
}

TEST_F(MatchCombineTest, BuildOverwritesTheSwapsStripedMarkWithAPackage) {
  // A vertical 4 crossed by a horizontal 3 at the dragged piece: the swap marked it striped for
  // the 4, the build turns that into the package of the crossing.
  Set({"x x x x x x x", "x x 0 x x x x", "x 0 0 0 x x x", "x x 0 x x x x", "x x 0 x x x x", "x x x x x x x",
       "x x x x x x x"});
  Item* dragged = f.ItemAt(2, 2);
  dragged->moveDirection = {0, 1};
  dragged->nextType = ItemsTypes::VERTICAL_STRIPPED;
  f.lm()->resolution.lastDraggedItem = dragged;
  // The partner at (2,1) has the group's colour too, so both swapped pieces qualify. The expected
  // single mark at (2,2) shows that the dragged one is preferred.
  f.lm()->resolution.lastSwitchedItem = f.ItemAt(2, 1);
  Build();
  const std::vector<std::pair<Cell, ItemsTypes>> expected = {{{2, 2}, ItemsTypes::PACKAGE}};
  EXPECT_EQ(Marks(), expected);
}

// Without a swap (pieces that lined up by falling) the special piece lands on a random entry of
// the group's list, where the crossing of an L is listed twice.
TEST_F(MatchCombineTest, RandomPlaceCountsTheCrossingTwice) {
  Set({"x x x x x x x", "x 0 x x x x x", "x 0 x x x x x", "x 0 0 0 x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  constexpr int kBuilds = 1200;
  std::vector<std::pair<Cell, int>> hits;
  for (int i = 0; i < kBuilds; ++i) {
    // Without this the marks of earlier builds would pile up on other pieces and the check for a
    // single mark would fail.
    ClearMarks();
    Build();
    const auto marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_EQ(marks[0].second, ItemsTypes::PACKAGE);
    auto found = std::find_if(hits.begin(), hits.end(), [&](auto& h) { return h.first == marks[0].first; });
    if (found == hits.end())
      hits.push_back({marks[0].first, 1});
    else
      ++found->second;
  }
  // Each of the L's five cells must have been chosen at least once.
  ASSERT_EQ(hits.size(), 5u);
  for (const auto& [cell, n] : hits) {
    const double share = static_cast<double>(n) / kBuilds;
    // The corner (1,3) fills 2 of the 6 entries, so about 400 of 1200 builds should pick it and
    // about 200 each other cell. If it were listed once, its share would be 1/5, about 0.13 below
    // the expected 1/3 and well outside the tolerance of 0.05.
    const double expected = cell == Cell{1, 3} ? 2.0 / 6 : 1.0 / 6;
    EXPECT_NEAR(share, expected, 0.05) << cell.first << "," << cell.second;
  }
}

TEST_F(MatchCombineTest, StripeDirectionWithoutASwapIsEitherWay) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x 0 0 0 0 x x", "x x x x x x x",
       "x x x x x x x"});
  int horizontal = 0, vertical = 0;
  for (int i = 0; i < 200; ++i) {
    ClearMarks();
    Build();
    const auto marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    horizontal += marks[0].second == ItemsTypes::HORIZONTAL_STRIPPED;
    vertical += marks[0].second == ItemsTypes::VERTICAL_STRIPPED;
  }
  // Shows that each build gave a striped piece, as any other kind would be counted in neither
  // total.
  EXPECT_EQ(horizontal + vertical, 200);
  // An even draw gives about 100 of each with a spread of about 7, so a bound of 60 leaves ample
  // room for chance but still catches a strongly one-sided choice.
  EXPECT_GT(horizontal, 60);
  EXPECT_GT(vertical, 60);
}

}  // namespace
}  // namespace bg
