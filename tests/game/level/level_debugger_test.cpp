#include "game/level/level_debugger.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "support/temp_resources.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

class LevelDebuggerTest : public ::testing::Test {
 protected:
  fs::path SnapshotFile() const { return dir_ / "data/BerryGrove/Resources/levelstate.txt.txt"; }
  void WriteSnapshot(const std::string& text) const { ASSERT_TRUE(WriteFileText(SnapshotFile().string(), text)); }

  testing::TempResourceDirs dirs_{"bg_snapshot"};
  const fs::path& dir_ = dirs_.path();
};

TEST_F(LevelDebuggerTest, SavedColoursComeBackInPlace) {
  std::vector<int> items(99, 0);
  for (int i = 0; i < 9 * 11; ++i) items[static_cast<size_t>(i)] = i % 7 - 1;  // includes -1 (no cell)
  LevelDebugger::SaveMap(items, 9, 11);
  LevelDebugger::SaveMap(items, 3, 2);  // a later save replaces the earlier one

  EXPECT_EQ(ReadFileText(SnapshotFile().string()), "-1 0 1 2 3 4 ");
  const std::vector<int> loaded = LevelDebugger::LoadMap(3, 2);
  ASSERT_EQ(loaded.size(), 99u);
  EXPECT_EQ(std::vector<int>(loaded.begin(), loaded.begin() + 6), std::vector<int>(items.begin(), items.begin() + 6));
  EXPECT_EQ(loaded[6], 0);

  LevelDebugger::SaveMap(items, 9, 11);
  EXPECT_EQ(LevelDebugger::LoadMap(9, 11), items);
}

TEST_F(LevelDebuggerTest, BoardsOverNinetyNinePositionsAreRefused) {
  LogCapture log;
  LevelDebugger::SaveMap(std::vector<int>(100, 1), 10, 10);
  EXPECT_FALSE(fs::exists(SnapshotFile()));
  EXPECT_EQ(log.lines().size(), 1u);

  WriteSnapshot(std::string(100 * 2, ' '));
  log.Clear();
  EXPECT_TRUE(LevelDebugger::LoadMap(10, 10).empty());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LevelDebuggerTest, DamagedSnapshotsChangeNothing) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no snapshot at all
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"not a number", "1 2 x 4 "},
      {"more colours than positions", "1 2 3 4 5 "},
      {"fewer colours than positions", "1 2 3 "},
      {"number beyond int", "1 2 3 99999999999 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(SnapshotFile(), ec);
    if (c.text) WriteSnapshot(c.text);
    LogCapture log;
    EXPECT_TRUE(LevelDebugger::LoadMap(2, 2).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  }
  // Rows on their own lines, Windows line ends, are read as the same board.
  WriteSnapshot("3 -1\r\n\r\n4 5 \r\n");
  const auto items = LevelDebugger::LoadMap(2, 2);
  ASSERT_EQ(items.size(), 99u);
  EXPECT_EQ(std::vector<int>(items.begin(), items.begin() + 4), (std::vector<int>{3, -1, 4, 5}));
}

}  // namespace
}  // namespace bg
