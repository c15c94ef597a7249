// The level file's text parsed into its values, away from the resources and the log.
#include "game/core/level_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bg {
namespace {

// Outcome of one parse. The definition stays readable after a failure, because the parse stops at
// the bad line and keeps what earlier lines set.
struct Parsed {
  LevelFile def;
  bool ok = false;
  std::string error;
};

// Each call starts from a new LevelFile, so a case sees the defaults plus its own text. Tests
// about values carried from one level to the next call ParseLevelText on a LevelFile of their own
// instead. Success has no separate signal: an empty message means the text parsed.
Parsed Parse(const std::string& text) {
  Parsed p;
  p.error = ParseLevelText(text, p.def);
  p.ok = p.error.empty();
  return p;
}

// BlockAt gives null for a cell that holds no entry, as on a default board, and this dereferences
// it unchecked. A test must therefore parse a SIZE line covering the cell before it asks.
SquareTypes BlockOf(const LevelFile& d, int col, int row) { return d.BlockAt(col, row)->block; }
SquareTypes ObstacleOf(const LevelFile& d, int col, int row) { return d.BlockAt(col, row)->obstacle; }

// The default board has 9 * 9 = 81 slots, but none holds a cell until a SIZE line fills them, so
// BlockAt returns null even for a position inside the board.
TEST(LevelFile, StartsWithControllerDefaults) {
  LevelFile d;
  EXPECT_EQ(d.maxCols, 9);
  EXPECT_EQ(d.maxRows, 9);
  EXPECT_EQ(d.Limit, 30);
  EXPECT_EQ(d.target, Target::SCORE);
  EXPECT_EQ(d.limitType, LIMIT::MOVES);
  ASSERT_EQ(d.levelSquaresFile.size(), 81u);
  for (const auto& e : d.levelSquaresFile) EXPECT_FALSE(e.has_value());
  EXPECT_EQ(d.BlockAt(0, 0), nullptr);
}

// One text with the checks its result must pass. The checks are generic lambdas stored behind one
// function type, so each case can look at different fields while the same loop runs them all.
struct KeyCase {
  const char* name;
  std::string text;
  std::function<void(const LevelFile&)> check;
};

TEST(LevelFile, KeyLines) {
  const KeyCase cases[] = {
      {"timed limit", "LIMIT 1/60",
       [](auto& d) {
         EXPECT_EQ(d.limitType, LIMIT::TIME);
         EXPECT_EQ(d.Limit, 60);
       }},
      {"moves limit", "LIMIT 0/25",
       [](auto& d) {
         EXPECT_EQ(d.limitType, LIMIT::MOVES);
         EXPECT_EQ(d.Limit, 25);
       }},
      {"collect colours on a collect level", "MODE 1\nCOLLECT ITEMS 1/3",
       [](auto& d) {
         EXPECT_EQ(d.collectItems[0], CollectItems::Item1);
         EXPECT_EQ(d.collectItems[1], CollectItems::Item3);
       }},
      {"collect colours ignored on a score level", "MODE 0\nCOLLECT ITEMS 1/3",
       [](auto& d) {
         EXPECT_EQ(d.collectItems[0], CollectItems::None);
         EXPECT_EQ(d.collectItems[1], CollectItems::None);
         EXPECT_EQ(d.ingrTarget[0], Ingredients::None);
       }},
      {"ingredients on an ingredient level", "MODE 2\nCOLLECT ITEMS 1/2",
       [](auto& d) {
         EXPECT_EQ(d.ingrTarget[0], Ingredients::Ingredient1);
         EXPECT_EQ(d.ingrTarget[1], Ingredients::Ingredient2);
         EXPECT_EQ(d.collectItems[0], CollectItems::None);
       }},
      {"items read against the goal parsed so far", "COLLECT ITEMS 4\nMODE 1",
       [](auto& d) {
         // The items line is judged when it is read, while the target is still the default SCORE,
         // so its 4 is dropped. The later MODE line changes the target but does not bring the item
         // back.
         EXPECT_EQ(d.target, Target::COLLECT);
         EXPECT_EQ(d.collectItems[0], CollectItems::None);
       }},
      {"a one-part list sets only slot 0", "COLLECT COUNT 7",
       [](auto& d) {
         EXPECT_EQ(d.ingrCountTarget[0], 7);
         EXPECT_EQ(d.ingrCountTarget[1], 0);
       }},
      {"sign and white space around numbers, CR at the end", "COLOR LIMIT \t +5 \r\nMODE -0\r",
       [](auto& d) {
         EXPECT_EQ(d.colorLimit, 5);
         // SCORE is also the default target, so this alone would not show that the line was read.
         // The loop's check for an empty error shows that -0 followed by a carriage return is a
         // valid number.
         EXPECT_EQ(d.target, Target::SCORE);
       }},
      {"keys without a trailing blank need none", "MODE3\nSTARS1/2/3",
       [](auto& d) {
         EXPECT_EQ(d.target, Target::BLOCKS);
         EXPECT_EQ(d.star3, 3);
       }},
      {"COLOR LIMIT is not LIMIT", "COLOR LIMIT 4",
       [](auto& d) {
         // The text LIMIT also occurs inside the longer key. Limit staying at its default of 30
         // shows that the line went to the colour limit alone.
         EXPECT_EQ(d.colorLimit, 4);
         EXPECT_EQ(d.Limit, 30);
       }},
      {"every occurrence of the key is removed", "STARS 100/STARS 200/ 300STARS",
       [](auto& d) {
         EXPECT_EQ(d.star1, 100);
         EXPECT_EQ(d.star2, 200);
         EXPECT_EQ(d.star3, 300);
       }},
      {"empty list parts dropped, extra parts ignored", "STARS 10//20/30/40\nSIZE 3/2/junk",
       [](auto& d) {
         // Splitting 10//20/30/40 and dropping the empty part leaves 10, 20, 30 and 40, of which
         // the first three are used. In the SIZE line the third part is not even converted, or
         // junk would have been an error.
         EXPECT_EQ(d.star1, 10);
         EXPECT_EQ(d.star2, 20);
         EXPECT_EQ(d.star3, 30);
         EXPECT_EQ(d.maxCols, 3);
         EXPECT_EQ(d.maxRows, 2);
       }},
      {"SIZE builds a fresh board of EMPTY cells", "SIZE 3/2",
       [](auto& d) {
         ASSERT_EQ(d.levelSquaresFile.size(), 6u);
         for (const auto& e : d.levelSquaresFile) {
           // This has to stop the case on failure, because the next lines dereference the
           // optional.
           ASSERT_TRUE(e.has_value());
           EXPECT_EQ(e->block, SquareTypes::EMPTY);
           EXPECT_EQ(e->obstacle, SquareTypes::NONE);
         }
       }},
      {"a byte-order mark does not hide the first key", "\xEF\xBB\xBFMODE 2",
       [](auto& d) { EXPECT_EQ(d.target, Target::INGREDIENT); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p = Parse(c.text);
    EXPECT_TRUE(p.ok) << p.error;
    c.check(p.def);
  }
}

// The first character of a token is the block and the second the obstacle. Anything after them is
// ignored, even a non-digit: 104 reads as 1 and 0, and 53x as 5 and 3.
TEST(LevelFile, CellTokens) {
  struct Token {
    const char* text;
    int block, obstacle;
  };
  // Digits are stored as read; what an unknown digit means is the board builder's business.
  const Token tokens[] = {{"00", 0, 0}, {"10", 1, 0}, {"20", 2, 0}, {"50", 5, 0},  {"13", 1, 3},
                          {"23", 2, 3}, {"31", 3, 1}, {"17", 1, 7}, {"104", 1, 0}, {"53x", 5, 3}};
  for (const auto& t : tokens) {
    SCOPED_TRACE(t.text);
    Parsed p = Parse(std::string("SIZE 1/1\n") + t.text);
    ASSERT_TRUE(p.ok) << p.error;
    // Compared as numbers, so the table can hold digits without having to name an enumerator for
    // them.
    EXPECT_EQ(static_cast<int>(BlockOf(p.def, 0, 0)), t.block);
    EXPECT_EQ(static_cast<int>(ObstacleOf(p.def, 0, 0)), t.obstacle);
  }
}

// A row's tokens go to consecutive indices starting at row * columns. With three columns, row 2
// starts at index 6, so its four tokens fill 6 to 9, and index 9 is (0,3). Cells that no token
// reaches keep the EMPTY that SIZE gave them.
TEST(LevelFile, GridRowsFillInIndexOrder) {
  // Row 0 is short, row 1 is blanks only, row 2 spills one token into row 3, row 3 ends in CR.
  Parsed p = Parse("SIZE 3/4\n20\n   \n13 13 13 50\r\n 00  00\r\n");
  ASSERT_TRUE(p.ok) << p.error;
  const auto& d = p.def;
  EXPECT_EQ(BlockOf(d, 0, 0), SquareTypes::BLOCK);
  EXPECT_EQ(BlockOf(d, 1, 0), SquareTypes::EMPTY);
  EXPECT_EQ(BlockOf(d, 2, 0), SquareTypes::EMPTY);
  // The line of blanks writes nothing but still uses up row 1; otherwise the 13s would land here
  // instead of on row 2.
  for (int col = 0; col < 3; ++col) EXPECT_EQ(BlockOf(d, col, 1), SquareTypes::EMPTY);
  for (int col = 0; col < 3; ++col) EXPECT_EQ(ObstacleOf(d, col, 2), SquareTypes::WIREBLOCK);
  // The spilled token went to (0,3), then row 3's own line overwrote columns 0 and 1.
  EXPECT_EQ(BlockOf(d, 0, 3), SquareTypes::NONE);
  EXPECT_EQ(BlockOf(d, 1, 3), SquareTypes::NONE);
  EXPECT_EQ(BlockOf(d, 2, 3), SquareTypes::EMPTY);

  Parsed spill = Parse("SIZE 2/2\n10 10 50\n");
  ASSERT_TRUE(spill.ok);
  // Index 2 on a board two columns wide is (0,1). No later line overwrites it, so the spilled 50
  // is still there.
  EXPECT_EQ(BlockOf(spill.def, 0, 1), SquareTypes::DOUBLEBLOCK);
}

// A text that must fail, with the number of the line at fault, counted from 1.
struct ErrorCase {
  const char* name;
  std::string text;
  int line;
};

TEST(LevelFile, MalformedLinesStopTheParse) {
  // Row cases depend on the board size before them: three tokens after SIZE 2/1 need index 2, but
  // only 0 and 1 exist. A carriage return directly after a token is accepted in the row test
  // above, while one that stands alone or follows a blank is an error here.
  const ErrorCase cases[] = {
      {"non-integer value", "MODE 1\nMODE one", 2},
      {"value beyond int", "STARS 1/2/99999999999", 1},
      {"inner blank in a number", "COLOR LIMIT 1 2", 1},
      {"blank-only list part", "SIZE 9/ /9", 1},
      {"SIZE with one part", "SIZE 9", 1},
      {"LIMIT with one part", "LIMIT 30", 1},
      {"STARS with two parts", "STARS 100/200", 1},
      {"three collect counts", "COLLECT COUNT 1/2/3", 1},
      {"three collect items", "MODE 1\nCOLLECT ITEMS 1/2/3", 2},
      {"board row before SIZE", "MODE 0\n10 10\nSIZE 2/1", 2},
      {"key without its blank is a board row", "SIZE9/9", 1},
      {"blank-only row before SIZE", "  \nSIZE 2/1", 1},
      {"more rows than SIZE", "SIZE 2/1\n10 10\n10 10", 3},
      {"token shorter than two characters", "SIZE 2/2\n10 1", 2},
      {"non-digit in a token", "SIZE 2/2\n10 1a", 2},
      {"position past the end", "SIZE 2/1\n10 10 10", 2},
      {"lone carriage return", "SIZE 2/2\n10 10\n\r\n10 10", 3},
      {"carriage return after a blank", "SIZE 2/2\n10 10 \r\n", 2},
      {"board of zero width", "SIZE 0/5", 1},
      {"negative board", "SIZE 4/-4", 1},
      {"board beyond the maximum side", "SIZE 100/2", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p = Parse(c.text);
    EXPECT_FALSE(p.ok);
    // The error names the file's line.
    EXPECT_THAT(p.error, ::testing::StartsWith("Level file line " + std::to_string(c.line) + ":"));
  }
}

// The fifth line fails on its second token. A row is therefore checked as a whole before any of
// its cells is written, and the COLOR LIMIT line after it is not applied.
TEST(LevelFile, ErrorKeepsEarlierLinesAndSkipsLaterOnes) {
  Parsed p = Parse("MODE 1\nSTARS 1/2/3\nSIZE 3/3\n20 20 20\n20 2x 20\nCOLOR LIMIT 5\n10 10 10\n");
  EXPECT_FALSE(p.ok);
  const auto& d = p.def;
  EXPECT_EQ(d.target, Target::COLLECT);
  EXPECT_EQ(d.star3, 3);
  EXPECT_EQ(BlockOf(d, 0, 0), SquareTypes::BLOCK);
  // The bad row wrote nothing, not even its valid first token; nothing after it was read.
  EXPECT_EQ(BlockOf(d, 0, 1), SquareTypes::EMPTY);
  EXPECT_EQ(d.colorLimit, 0);
  EXPECT_EQ(BlockOf(d, 0, 2), SquareTypes::EMPTY);

  // The 4 is valid by itself, but the size is applied only once both parts have parsed. The 3 by 3
  // board and its nine cells stay as they were.
  Parsed size = Parse("SIZE 3/3\nSIZE 4/x");
  EXPECT_FALSE(size.ok);
  EXPECT_EQ(size.def.maxCols, 3);
  EXPECT_EQ(size.def.levelSquaresFile.size(), 9u);
}

// The same LevelFile is parsed into repeatedly, so whatever a text does not mention survives from
// the previous one. ClearGoals resets the collect counts and items but leaves the star thresholds,
// which is why 500 and 1400 are still there at the end.
TEST(LevelFile, LaterLevelKeepsWhatItDoesNotMention) {
  LevelFile d;
  ASSERT_EQ(ParseLevelText("MODE 1\nSTARS 500/900/1400\nCOLLECT COUNT 10/5\nCOLLECT ITEMS 2/2\n", d), "");
  EXPECT_NE(ParseLevelText("MODE x", d), "");
  // Preparing a level clears the goals first, so the next level does not inherit them.
  d.ClearGoals();
  ASSERT_EQ(ParseLevelText("MODE 0\nLIMIT 0/20\n", d), "");
  EXPECT_EQ(d.star1, 500);
  EXPECT_EQ(d.star3, 1400);
  EXPECT_EQ(d.ingrCountTarget[0], 0);
  EXPECT_EQ(d.ingrCountTarget[1], 0);
  EXPECT_EQ(d.collectItems[0], CollectItems::None);
}

// Only the block digit counts, whatever the obstacle: 20 and 23 give one layer each, 50 and 53 two
// each, so 2 + 4 = 6.
TEST(LevelFile, TargetBlocksCountsJellyLayers) {
  LevelFile d;
  ASSERT_EQ(ParseLevelText("SIZE 3/3\n20 10 50\n00 23 13\n53 10 31\n", d), "");
  // Starting from a wrong total shows that counting replaces the old value instead of adding to
  // it.
  d.TargetBlocks(99);
  d.CountTargetBlocks();
  EXPECT_EQ(d.TargetBlocks(), 2 + 2 * 2);
  // The setter stops at zero, so a negative count cannot be stored.
  d.TargetBlocks(-4);
  EXPECT_EQ(d.TargetBlocks(), 0);
}

// The callback reads the board while the parse is still running. Seeing 4 * 2 = 8 and then 3 * 3 =
// 9 cells proves that each new board is in place before the call, and the MODE line between them
// triggers none.
TEST(LevelFile, SizeLineNotifiesAfterReplacingTheBoard) {
  LevelFile d;
  std::vector<size_t> sizesSeen;
  ASSERT_EQ(ParseLevelText("SIZE 4/2\nMODE 0\nSIZE 3/3\n", d, [&] { sizesSeen.push_back(d.levelSquaresFile.size()); }),
            "");
  EXPECT_EQ(sizesSeen, (std::vector<size_t>{8, 9}));
}

}  // namespace
}  // namespace bg
