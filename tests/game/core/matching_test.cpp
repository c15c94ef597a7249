// The run scan, the board-wide match search and the grouping into combines, on plain boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "board_text.h"
#include "game/core/combines.h"
#include "game/core/matching.h"

namespace bg::testing {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // (col, row)

// Turns cell indices into (col, row) pairs. Sorting lets a test ignore the order in which cells
// were collected; pass false when that order is what is being tested. Repeated cells are kept,
// which the entry counts of crossing lines rely on.
Cells CellsOf(const BoardState& b, const std::vector<int>& cells, bool sorted = true) {
  Cells out;
  for (int c : cells) out.emplace_back(b.ColOf(c), b.RowOf(c));
  if (sorted) std::sort(out.begin(), out.end());
  return out;
}

// Hands out the numbers it was given, then zeros; counts what it was asked.
class Scripted final : public RandomSource {
 public:
  // With no numbers given, each draw returns the low end of its range, so a test that does not
  // care about chance still gets a fixed result.
  explicit Scripted(std::deque<int> v = {}) : values_(std::move(v)) {}
  int Range(int lo, int hi) override {
    ++asked;
    if (values_.empty()) return lo;
    const int v = values_.front();
    values_.pop_front();
    // The high end is exclusive, so a scripted number that is too large becomes hi - 1. While
    // numbers remain the range must not be empty, since std::clamp needs its lower bound not to
    // exceed its upper one.
    return std::clamp(v, lo, hi - 1);
  }
  // Counts each call, including those made after the script has run out, so a test can check how
  // many draws were made.
  int asked = 0;

 private:
  std::deque<int> values_;
};

TEST(RunScan, LineThroughACell) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    std::pair<int, int> at;
    FindSeparating dir;
    // When set, a piece without the asterisk breaks the run. In 1* 1 1* 1* the scan from column 2
    // is stopped by column 1 and keeps only columns 2 and 3, one short of a line.
    bool onlyNew;
    // Sorted by column, then row; empty when the cell lies on no line of at least three.
    Cells line;
  };
  const Case cases[] = {
      {"a row of three", {"1 1 1", "2 3 4", "3 4 5"}, {1, 0}, FindSeparating::NONE, false, {{0, 0}, {1, 0}, {2, 0}}},
      {"a column is preferred to a row through the same cell",
       {"1 1 1", "1 3 4", "1 4 5"},
       {0, 0},
       FindSeparating::NONE,
       false,
       {{0, 0}, {0, 1}, {0, 2}}},
      {"the row when asked for rows only",
       {"1 1 1", "1 3 4", "1 4 5"},
       {0, 0},
       FindSeparating::HORIZONTAL,
       false,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"two in a row are no line", {"1 1 2", "2 3 4", "3 4 5"}, {0, 0}, FindSeparating::NONE, false, {}},
      {"a colour bomb breaks the run", {"1 b 1 1", "2 3 4 5"}, {2, 0}, FindSeparating::NONE, false, {}},
      {"an ingredient breaks the run", {"1 1 i 1", "2 3 4 5"}, {0, 0}, FindSeparating::NONE, false, {}},
      {"an empty cell breaks the run", {"1 1 - 1 1", "2 3 4 5 2"}, {1, 0}, FindSeparating::NONE, false, {}},
      {"special pieces of the colour belong to it",
       {"1v 1 1p", "2 3 4"},
       {1, 0},
       FindSeparating::NONE,
       false,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"while recolouring only new pieces count", {"1* 1 1* 1*", "2 3 4 5"}, {2, 0}, FindSeparating::NONE, true, {}},
      {"new pieces make a line of their own",
       {"1 1* 1* 1*", "2 3 4 5"},
       {2, 0},
       FindSeparating::NONE,
       true,
       {{1, 0}, {2, 0}, {3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BoardState b = BoardText(c.board);
    std::vector<int> out;
    LinesAround(b, c.at.first, c.at.second, c.dir, 3, c.onlyNew, out);
    EXPECT_EQ(CellsOf(b, out), c.line);
  }
}

// The order itself is tested here, so the cells are left unsorted: from column 2 the scan lists 2,
// then 1 and 0, then 3 and 4.
TEST(RunScan, ListsTheCellThenOutwardLeftThenRight) {
  const BoardState b = BoardText({"1 1 1 1 1", "2 3 4 5 2"});
  std::vector<int> out;
  LinesAround(b, 2, 0, FindSeparating::NONE, 3, false, out);
  EXPECT_EQ(CellsOf(b, out, false), (Cells{{2, 0}, {1, 0}, {0, 0}, {3, 0}, {4, 0}}));
}

// The column of 5s and the row of 5s share (1,4), so that cell belongs to two results. Being part
// of one line must not keep a cell out of another that crosses it.
TEST(MatchSearch, FindsEveryLineOnceColumnByColumn) {
  const BoardState b =
      BoardText({"0 0 0 0 2 3", "2 3 4 2 3 4", "3 4 2 3 2 4", "2 5 3 2 3 4", "3 5 5 5 2 3", "4 5 2 b 0 0"});
  MatchSearch search;
  std::vector<Cells> found;
  for (const auto& line : search.Find(b, FindSeparating::NONE, 3, false)) found.push_back(CellsOf(b, line));
  // The 5s' row through (1,4) is found from (2,4): the column's scan at (1,4) never looked sideways.
  const std::vector<Cells> expected = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
      {{1, 3}, {1, 4}, {1, 5}},
      {{1, 4}, {2, 4}, {3, 4}},
      {{5, 1}, {5, 2}, {5, 3}},
  };
  // Cells are sorted within each line, but the lines are not, so this also fixes the order in
  // which they are found.
  EXPECT_EQ(found, expected);
  // This 3 belongs to no line, so Seen tells that the search has visited a cell, not that the cell
  // matched.
  EXPECT_TRUE(search.Seen(b.IndexOf(4, 1)));
  EXPECT_FALSE(search.Seen(b.IndexOf(3, 5)));  // the colour bomb

  // A second search starts afresh.
  EXPECT_TRUE(search.Find(BoardText({"0 1 2", "1 2 0"}), FindSeparating::NONE, 3, false).empty());
}

// Copies of what the builder returned, so tests need not hold pointers from a builder that is
// local to the helper. Groups and counts share an index; specials has entries only for groups that
// leave a special piece, so its indices can differ.
struct Built {
  std::vector<Cells> groups;
  std::vector<std::pair<std::pair<int, int>, ItemsTypes>> specials;
  std::vector<std::pair<int, int>> counts;  // (hCount, vCount)
};

Built Build(const BoardState& b, const SwapLead& lead, RandomSource& random) {
  CombineBuilder builder;
  Built out;
  for (const Combine* k : builder.Build(b, lead, random)) {
    out.groups.push_back(CellsOf(b, k->cells));
    out.counts.emplace_back(k->hCount, k->vCount);
    // A negative cell means that the group leaves no special piece.
    if (k->specialCell >= 0) out.specials.push_back({{b.ColOf(k->specialCell), b.RowOf(k->specialCell)}, k->nextType});
  }
  return out;
}

// In a straight line the crossing direction counts 1, so three in a row give (3,1). The L and the
// T cover five cells but have six entries, because the cell where their lines meet is listed once
// for each line.
TEST(Combines, ShapesAndTheSpecialPieceTheyLeave) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    std::pair<int, int> counts;
    size_t entries;
    ItemsTypes yields;
  };
  const Case cases[] = {
      {"a line of three",
       {"0 0 0 1 2", "1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3"},
       {3, 1},
       3,
       ItemsTypes::NONE},
      {"a line of four",
       {"0 0 0 0 2", "1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3"},
       {4, 1},
       4,
       ItemsTypes::HORIZONTAL_STRIPPED},
      {"a line of five",
       {"0 0 0 0 0", "1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3"},
       {5, 1},
       5,
       ItemsTypes::BOMB},
      {"an L", {"0 0 0 1 2", "0 2 3 4 5", "0 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3"}, {3, 3}, 6, ItemsTypes::PACKAGE},
      {"a T", {"0 0 0 1 2", "1 0 3 4 5", "2 0 4 5 1", "3 4 5 1 2", "4 5 1 2 3"}, {3, 3}, 6, ItemsTypes::PACKAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SwapLead lead;
    lead.dragged = true;  // a drag sideways: stripes run along the row
    lead.draggedMove = {1, 0};
    Scripted random;
    const Built got = Build(BoardText(c.board), lead, random);
    // Must stop the case on failure, because the lines below read the first group.
    ASSERT_EQ(got.groups.size(), 1u);
    EXPECT_EQ(got.counts[0], c.counts);
    EXPECT_EQ(got.groups[0].size(), c.entries);
    if (c.yields == ItemsTypes::NONE) {
      EXPECT_TRUE(got.specials.empty());
    } else {
      ASSERT_EQ(got.specials.size(), 1u);
      EXPECT_EQ(got.specials[0].second, c.yields);
    }
  }
}

// The line of four fills columns 1 to 4 of the top row. The scripted 0 would put the piece at
// column 1, so finding it at column 3 shows that the swapped cell takes precedence over a draw.
TEST(Combines, TheSpecialPieceAppearsWhereTheSwapMadeIt) {
  const BoardState b = BoardText({"1 0 0 0 0", "0 2 3 4 5", "2 3 4 5 1"});
  Scripted random({0});  // would pick the group's first cell
  SwapLead lead;
  lead.dragged = true;
  // The dragged piece left the line's colour behind, so its partner, which stands in the line,
  // takes the stripe.
  lead.draggedCell = b.IndexOf(0, 0);
  lead.draggedColour = 1;
  lead.switchedCell = b.IndexOf(3, 0);
  // The drag is vertical while the line is horizontal. The vertical stripe shows that its
  // direction follows the drag, not the line.
  lead.draggedMove = {0, 1};
  const Built got = Build(b, lead, random);
  ASSERT_EQ(got.specials.size(), 1u);
  EXPECT_EQ(got.specials[0].first, std::make_pair(3, 0));
  EXPECT_EQ(got.specials[0].second, ItemsTypes::VERTICAL_STRIPPED);

  // Without a swap the piece and the stripe's direction are drawn.
  Scripted drawn({1, 2});
  const Built falling = Build(b, SwapLead{}, drawn);
  ASSERT_EQ(falling.specials.size(), 1u);
  EXPECT_EQ(falling.specials[0].second, ItemsTypes::HORIZONTAL_STRIPPED);
  EXPECT_EQ(falling.specials[0].first, std::make_pair(3, 0));
  // Exactly two draws. One more or one fewer would shift the numbers for any caller that uses the
  // same random source afterwards.
  EXPECT_EQ(drawn.asked, 2);
}

// Column 0 holds five 0s and row 2 holds four, meeting at (0,2), so both directions count in one
// group. Crossing lines of three leave a package, but here the run of five decides and the result
// is a bomb.
TEST(Combines, TwoCrossingLinesOfFourAndFiveBecomeABomb) {
  const BoardState b = BoardText({"0 1 2 3 4 5", "0 2 3 4 5 1", "0 0 0 0 1 2", "0 3 4 5 1 2", "0 4 5 1 2 3"});
  Scripted random;
  const Built got = Build(b, SwapLead{}, random);
  ASSERT_EQ(got.groups.size(), 1u);
  EXPECT_EQ(got.counts[0], std::make_pair(4, 5));
  ASSERT_EQ(got.specials.size(), 1u);
  EXPECT_EQ(got.specials[0].second, ItemsTypes::BOMB);
}

}  // namespace
}  // namespace bg::testing
