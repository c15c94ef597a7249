/*
 * Saves boards to a real snapshot file and loads them back through LevelDebugger. SaveMap writes
 * the first columns times rows entries as numbers separated by spaces; LoadMap turns them back
 * into a vector of 99 entries, or logs an error and returns an empty one. The fixture points the
 * resource root and the data path into a temporary directory, so both calls meet in the same file
 * there. The tests for refused and damaged input write that file themselves and read the captured
 * log.
 */
#include "game/level/level_debugger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using testing::ErrorLine;

class LevelDebuggerTest : public ::testing::Test {
 protected:
  // dir_ is declared further down but is still built before this body runs, so the directory is
  // ready for both calls.
  LevelDebuggerTest() {
    dir_.UseAsResourceRoot("res");
    dir_.UseAsDataPath("data");
  }
  // Where the game writes the snapshot and where it looks for it again.
  static constexpr const char* kSnapshot = "data/BerryGrove/Resources/levelstate.txt.txt";
  std::string SnapshotFile() const { return dir_.Path(kSnapshot); }
  void WriteSnapshot(const std::string& text) const { dir_.File(kSnapshot, text); }

  testing::TempDir dir_{"bg_snapshot"};
};

TEST_F(LevelDebuggerTest, SavedColoursComeBackInPlace) {
  std::vector<int> items(99, 0);
  for (int i = 0; i < 9 * 11; ++i) items[static_cast<size_t>(i)] = i % 7 - 1;  // includes -1 (no cell)
  LevelDebugger::SaveMap(items, 9, 11);
  LevelDebugger::SaveMap(items, 3, 2);  // a later save replaces the earlier one

  EXPECT_EQ(ReadFileText(SnapshotFile()), "-1 0 1 2 3 4 ");
  const std::vector<int> loaded = LevelDebugger::LoadMap(3, 2);
  ASSERT_EQ(loaded.size(), 99u);
  EXPECT_EQ(std::vector<int>(loaded.begin(), loaded.begin() + 6), std::vector<int>(items.begin(), items.begin() + 6));
  // The first save had 5 at this position (6 % 7 - 1), so a 0 shows that nothing of it is left.
  EXPECT_EQ(loaded[6], 0);

  LevelDebugger::SaveMap(items, 9, 11);
  EXPECT_EQ(LevelDebugger::LoadMap(9, 11), items);
}

TEST_F(LevelDebuggerTest, BoardsOverNinetyNinePositionsAreRefused) {
  LogCapture log;
  // 100 positions, just one over the limit; the full 9x11 board above is the largest that fits.
  LevelDebugger::SaveMap(std::vector<int>(100, 1), 10, 10);
  EXPECT_FALSE(fs::exists(SnapshotFile()));
  EXPECT_THAT(log.lines(), Contains(ErrorLine("cannot save a 10x10 board; the snapshot holds at most 99 positions")));

  WriteSnapshot(std::string(200, ' '));  // room for 100 entries
  // A file exists this time, so the empty result comes from the size check and not from a missing
  // snapshot.
  EXPECT_TRUE(LevelDebugger::LoadMap(10, 10).empty());
  EXPECT_THAT(log.lines(), Contains(ErrorLine("cannot load a 10x10 board; the snapshot holds at most 99 positions")));
}

TEST_F(LevelDebuggerTest, DamagedSnapshotsChangeNothing) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no snapshot at all
    const char* error;
  };
  const Case cases[] = {
      {"missing", nullptr, "no board snapshot levelstate.txt to load"},
      {"not a number", "1 2 x 4 ", "snapshot entry 'x' is not a number; nothing loaded"},
      {"more colours than positions", "1 2 3 4 5 ",
       "snapshot holds more colours than the 2x2 board has positions; nothing loaded"},
      {"fewer colours than positions", "1 2 3 ", "snapshot holds 3 colours but the 2x2 board has 4 positions"},
      {"number beyond int", "1 2 3 99999999999 ", "snapshot entry '99999999999' is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // With an error_code, remove does not throw when there is no file yet. Each row starts without
    // the snapshot of the row before.
    fs::remove(SnapshotFile(), ec);
    if (c.text) WriteSnapshot(c.text);
    // Created anew for each row, so a message logged by an earlier row cannot satisfy this one.
    LogCapture log;
    EXPECT_TRUE(LevelDebugger::LoadMap(2, 2).empty());
    EXPECT_THAT(log.lines(), Contains(ErrorLine(c.error)));
  }
  // Rows on their own lines, Windows line ends, are read as the same board.
  WriteSnapshot("3 -1\r\n\r\n4 5 \r\n");
  // Neither the blank line nor the space before the last line end counts as an entry, which leaves
  // exactly the four numbers a 2x2 board needs.
  const auto items = LevelDebugger::LoadMap(2, 2);
  ASSERT_EQ(items.size(), 99u);
  EXPECT_EQ(std::vector<int>(items.begin(), items.begin() + 4), (std::vector<int>{3, -1, 4, 5}));
}

}  // namespace
}  // namespace bg
