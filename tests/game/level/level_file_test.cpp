// The level layer around the parse: a level file read from the resources, and its errors logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/level_definition.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

// Keeps only the Error lines, in the order they were logged, so lines of other levels cannot upset
// the exact ElementsAre comparisons below.
std::vector<std::string> Errors(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

class ResizeWatcher : public LevelDefinition {
 public:
  std::vector<size_t> sizesSeen;

 protected:
  // Notes how many cells the level holds at the moment of the call, so the test sees both how
  // often the board was resized and that the cells were already there.
  void OnBoardResized() override { sizesSeen.push_back(levelSquaresFile.size()); }
};

TEST(LevelFileLogging, AMalformedLineIsLoggedOnceAndKeptAsTheLastError) {
  ResizeWatcher d;
  {
    LogCapture log;
    EXPECT_FALSE(d.ProcessGameDataFromString("SIZE 2/1\nMODE 1\n10 1a\n"));
    EXPECT_THAT(Errors(log), ::testing::ElementsAre(d.lastParseError));
  }
  EXPECT_EQ(d.lastParseError, "Level file line 3: cell token '1a' does not start with two digits");
  // The controller rebuilt its board for the SIZE line read before the fault.
  EXPECT_EQ(d.sizesSeen, (std::vector<size_t>{2}));
  LogCapture log;
  // The same object parses again: a success has to clear the error left by the failure above.
  EXPECT_TRUE(d.ProcessGameDataFromString("MODE 0\n"));
  EXPECT_TRUE(d.lastParseError.empty());
  EXPECT_TRUE(Errors(log).empty());
}

class LevelFileLoading : public ::testing::Test {
 protected:
  LevelFileLoading() {
    dir_.UseAsResourceRoot("res");
    dir_.UseAsDataPath("data");
  }
  testing::TempDir dir_{"bg_levels"};
};

TEST_F(LevelFileLoading, LoadsLevelByNumberAndLeavesFieldsOnAMiss) {
  dir_.File("res/Levels/7.txt", "MODE 3\nSIZE 2/1\n20 50\n");
  LevelDefinition d;
  ASSERT_TRUE(d.LoadDataFromLocal(7));
  EXPECT_EQ(d.target, Target::BLOCKS);
  EXPECT_EQ(d.BlockAt(1, 0)->block, SquareTypes::DOUBLEBLOCK);

  LogCapture log;
  // No file 8 was written, so the checks below must still find level 7: its target, two columns
  // and two cells.
  EXPECT_FALSE(d.LoadDataFromLocal(8));
  EXPECT_THAT(Errors(log), ::testing::ElementsAre("Level file Levels/8 not found"));
  EXPECT_EQ(d.target, Target::BLOCKS);
  EXPECT_EQ(d.maxCols, 2);
  EXPECT_EQ(d.levelSquaresFile.size(), 2u);
}

}  // namespace
}  // namespace bg
