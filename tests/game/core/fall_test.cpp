// The fall-and-slide plan on board values: straight falls over holes, what stops a column, the
// diagonal slides and the cells the refill drops new pieces into.
#include "game/core/fall.h"

#include <gtest/gtest.h>

#include "board_text.h"

namespace bg::testing {
namespace {

TEST(FallPlan, GravityDropsPiecesAsFarAsTheColumnAllows) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"a column closes its gap", {"0 1", "2 -", "- 3"}, {"- -", "0 1", "2 3"}},
      {"holes are passed over", {"0 1", ". 2", "- -"}, {"- -", ". 1", "0 2"}},
      {"a caged piece drops out, a cage takes one in", {"0", "W1", "-", "W-"}, {"-", "W-", "0", "W1"}},
      {"nothing passes a solid block", {"0", "S", "-"}, {"0", "S", "-"}},
      {"jelly takes pieces", {"0", "J-", "D-"}, {"-", "J-", "D0"}},
      {"a hole at the bottom ends the column", {"0", "-", "."}, {"-", "0", "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardState b = BoardText(c.before);
    const bool fell = FallOnce(b);
    EXPECT_EQ(BoardRows(b), c.after);
    EXPECT_EQ(fell, c.before != c.after);
  }
}

TEST(FallPlan, SlidesGoDownRightFirstAndEachPieceOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"under a solid block the cell fills from the side", {"0 S", "1 -"}, {"- S", "1 0"}},
      // The 4 goes down-right; the 2 above it then finds the cell it left and slides in.
      {"down-right before down-left", {"0 1 2", "3 4 0", "- 3 -"}, {"0 1 -", "3 2 0", "- 3 4"}},
      {"down-left when the right is taken", {"0 1 2", "3 4 0", "- 3 1"}, {"0 1 -", "3 2 0", "4 3 1"}},
      {"the rightmost column slides left", {"S 0", "- 1"}, {"S -", "0 1"}},
      {"a piece that slid in does not slide on", {"0 S S", "1 - S", "2 3 -"}, {"- S S", "1 0 S", "2 3 -"}},
      {"the bottom row stays", {"0 -"}, {"0 -"}},
      {"a hole takes nothing", {"0 1", "2 ."}, {"0 1", "2 ."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardState b = BoardText(c.before);
    std::vector<unsigned char> moved;
    const bool slid = SlideOnce(b, moved);
    EXPECT_EQ(BoardRows(b), c.after);
    EXPECT_EQ(slid, c.before != c.after);
  }
}

TEST(FallPlan, RefillEntersOnlyWhereNothingShutsTheColumn) {
  // Column 0 is open, column 1 has a solid block above its lower cells, column 2 a thriving block
  // in its middle, column 3 an indestructible block at the top; (4,0) is a hole, (4,1) a cage.
  const BoardState b = BoardText({"- - - U .", "- S T - W-", "- - - - -"});
  struct Case {
    int col, row;
    bool falling, takes;
  };
  const Case cases[] = {
      {0, 0, true, true},  {0, 2, true, true},   {1, 0, true, true},   {1, 2, true, false},
      {1, 2, false, true}, {2, 2, true, false},  {3, 1, true, false},  {4, 0, true, false},
      {4, 1, true, true},  {1, 1, false, false}, {2, 1, false, false}, {5, 0, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TakesRefill(b, c.col, c.row, c.falling), c.takes) << c.col << "," << c.row << " falling " << c.falling;
  EXPECT_TRUE(IsExitCell(b, 0, 2));
  EXPECT_FALSE(IsExitCell(b, 0, 1));
  EXPECT_TRUE(IsExitCell(BoardText({"0", "."}), 0, 0));
}

}  // namespace
}  // namespace bg::testing
