// Runs the built berrygrove-tool on level files, as a designer or a build script would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "art/sprites.h"
#include "engine/resources.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

using testing::RunTool;
using testing::TempDir;
using testing::ToolResult;

// Pins what `level dump` and `level check` print and the status they exit with. The tests write
// small level texts into the fixture's directory, hand the paths to RunTool, and compare the
// status, stdout and stderr that come back. Status 0 means no problem, 1 a problem in a level's
// text, and 2 a bad command line or a path that cannot be read. GoogleTest builds a new fixture
// for each test, so dir_ is not shared between them. The last test leaves the fixture aside and
// checks the levels in the game's resources.
class LevelTool : public ::testing::Test {
 protected:
  TempDir dir_{"bg_leveltool"};
};

TEST_F(LevelTool, DumpPrintsTheLevelAsTheGameReadsIt) {
  // Windows line ends; row 1 spills its fifth token into row 2, which is blanks only and keeps it.
  const std::string file = dir_.File("collect.txt",
                                     "MODE 1\r\nSIZE 4/4\r\nLIMIT 1/90\r\nCOLOR LIMIT 5\r\nSTARS 800/1600/2400\r\n"
                                     "COLLECT COUNT 12/8\r\nCOLLECT ITEMS 2/5\r\n"
                                     "00 20 50 00\r\n13 23 31 10 53\r\n   \n10 14 16 17\r\n");
  ToolResult r = RunTool({"level", "dump", file});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);  // nothing but the JSON on stdout
  EXPECT_TRUE(j["error"].is_null()) << j["error"];
  EXPECT_EQ(j["target"], 1);
  EXPECT_EQ(j["limitType"], 1);
  EXPECT_EQ(j["Limit"], 90);
  EXPECT_EQ(j["colorLimit"], 5);
  EXPECT_EQ(j["star1"], 800);
  EXPECT_EQ(j["star2"], 1600);
  EXPECT_EQ(j["star3"], 2400);
  EXPECT_EQ(j["ingrCountTarget"], nlohmann::json({12, 8}));
  // In MODE 1 the COLLECT ITEMS values go to collectItems alone, so ingrTarget keeps its zeros.
  EXPECT_EQ(j["ingrTarget"], nlohmann::json({0, 0}));
  EXPECT_EQ(j["collectItems"], nlohmann::json({2, 5}));
  EXPECT_EQ(j["maxCols"], 4);
  EXPECT_EQ(j["maxRows"], 4);
  // The terms follow the board in reading order: 20 adds one, 50 two, 23 one and 53 two, six in
  // all. The spilled 53 has to be counted too, and only once.
  EXPECT_EQ(j["TargetBlocks"], 1 + 2 + 1 + 2);
  // The spilled 53 opens row 2, counted from 0. The file gives nothing for the other three cells
  // there, so they read as 10, and the last line still lands in row 3.
  EXPECT_EQ(j["grid"], nlohmann::json({"00 20 50 00", "13 23 31 10", "53 10 10 10", "10 14 16 17"}));
}

// A parse error changes the status to 1 and fills "error", but the JSON is still printed, so a
// reader of stdout must look at "error" before using the values.
TEST_F(LevelTool, DumpReportsTheParseErrorWithWhatWasReadBeforeIt) {
  const std::string file = dir_.File("bad.txt", "MODE 3\nSIZE 2/2\n20 50\nSTARS 100/x/300\nLIMIT 1/60\n");
  ToolResult r = RunTool({"level", "dump", file});
  ASSERT_EQ(r.status, 1) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_TRUE(j["error"].is_string());
  EXPECT_NE(j["error"].get<std::string>().find("line 4"), std::string::npos) << j["error"];
  EXPECT_EQ(j["target"], 3);
  EXPECT_EQ(j["TargetBlocks"], 3);
  // The STARS line fails on its second value, and its valid first value, 100, is not kept either.
  EXPECT_EQ(j["star1"], 0);
  // LIMIT 1/60 stands after the failing line and is not reached, so Limit still shows 30 instead
  // of 60.
  EXPECT_EQ(j["Limit"], 30);
  // SIZE 2/2 was read but only one board row came before the error; the second row shows as 10s.
  EXPECT_EQ(j["grid"], nlohmann::json({"20 50", "10 10"}));

  // Without a SIZE line the board keeps its default size but holds no cells.
  ToolResult none = RunTool({"level", "dump", dir_.File("nosize.txt", "MODE 0\n")});
  ASSERT_EQ(none.status, 0);
  const auto g = nlohmann::json::parse(none.out)["grid"];
  ASSERT_EQ(g.size(), 9u);
  EXPECT_EQ(g[0], "-- -- -- -- -- -- -- -- --");
}

TEST_F(LevelTool, UsageErrorsExitWithTwo) {
  EXPECT_EQ(RunTool({"level"}).status, 2);
  EXPECT_EQ(RunTool({"level", "dump"}).status, 2);
  // The command line is well formed here; a file that cannot be read shares status 2 with usage
  // errors, which keeps 1 for faults in a level's text.
  EXPECT_EQ(RunTool({"level", "dump", dir_.Path("missing.txt")}).status, 2);
  EXPECT_EQ(RunTool({"level", "check"}).status, 2);
  EXPECT_EQ(RunTool({"level", "frobnicate", "x"}).status, 2);
}

// Only a regular file is a level file: a folder used to read as an empty file (a default level),
// and a device may never end.
TEST_F(LevelTool, APathThatIsNotAReadableFileCannotBeRead) {
  std::filesystem::create_directories(dir_.Path("levels"));
  for (const std::string& path : {dir_.Path("missing.txt"), dir_.Path("levels"), std::string("/dev/null")})
    for (const char* command : {"dump", "check"}) {
      const ToolResult r = RunTool({"level", command, path});
      EXPECT_EQ(r.status, 2) << command << " " << path;
      EXPECT_NE(r.err.find("cannot read " + path), std::string::npos) << command << " " << path << ": " << r.err;
      // The message goes to stderr alone, so a script that parses stdout gets nothing rather than
      // a default level.
      EXPECT_EQ(r.out, "") << command << " " << path;
    }
}

// The collected colour 2 lies within COLOR LIMIT 4, the count is positive, the stars rise, and the
// board has its three rows of three. A stricter check that rejects this text breaks both tests
// that use it.
constexpr const char* kGood =
    "MODE 1\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\nCOLLECT COUNT 10\nCOLLECT ITEMS 2\n"
    "10 10 10\n10 13 10\n10 10 10\n";

TEST_F(LevelTool, CheckPassesASoundLevel) {
  ToolResult r = RunTool({"level", "check", dir_.File("good.txt", kGood)});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(LevelTool, CheckReportsWhatADesignerMustFix) {
  const std::string head = "SIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n";
  const std::string board = "10 10 10\n10 10 10\n10 10 10\n";
  struct Case {
    const char* name;
    std::string text;
    const char* problem;
  };
  // Each problem is matched as a part of the output, so a case may report more than the one it
  // names. Cases that need another STARS, LIMIT or COLOR LIMIT spell out their header instead of
  // using head.
  const Case cases[] = {
      {"parse error", "MODE 0\n" + head + board + "10 10 10\n", "line 9: board row 4"},
      {"short row", "MODE 0\n" + head + "10 10 10\n10 10\n10 10 10\n", "line 7: 2 cells"},
      {"missing row", "MODE 0\n" + head + "10 10 10\n10 10 10\n", "2 board rows"},
      {"stars not rising", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/500/900\n" + board,
       "STARS 500/500/900"},
      {"zero star", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 0/500/900\n" + board, "STARS 0/500/900"},
      {"no stars line", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\n" + board, "no STARS line"},
      {"colour limit", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 7\nSTARS 1/2/3\n" + board, "COLOR LIMIT 7"},
      {"no limit", "MODE 0\nSIZE 3/3\nLIMIT 0/0\nCOLOR LIMIT 4\nSTARS 1/2/3\n" + board, "LIMIT amount 0"},
      {"jelly goal without jelly", "MODE 3\n" + head + board, "no jelly"},
      {"collect without count", "MODE 1\n" + head + "COLLECT ITEMS 2\n" + board, "without a positive count"},
      {"collect colour not in play", "MODE 1\n" + head + "COLLECT COUNT 9\nCOLLECT ITEMS 5\n" + board,
       "colour 5 never appears"},
      {"items before mode", head + "COLLECT COUNT 9\nCOLLECT ITEMS 2\nMODE 1\n" + board, "before MODE"},
      {"ingredients in the wrong slots", "MODE 2\n" + head + "COLLECT COUNT 2/2\nCOLLECT ITEMS 2/1\n" + board,
       "goal slot 1: ingredient 2"},
      {"ingredients cannot leave",
       "MODE 2\n" + head + "COLLECT COUNT 2\nCOLLECT ITEMS 1\n10 10 10\n10 10 10\n16 16 16\n", "never leave"},
      {"unknown cell digit", "MODE 0\n" + head + "10 31 10\n10 10 10\n10 10 10\n", "row 1, column 2 ('31')"},
      {"obstacle on a hole", "MODE 0\n" + head + "10 10 10\n10 03 10\n10 10 10\n", "hole carries no obstacle"},
      {"second size line", "MODE 0\n" + head + "10 10 10\n10 10 10\nSIZE 3/3\n10 10 10\n", "second SIZE line"},
      {"jelly on a collect level",
       "MODE 1\n" + head + "COLLECT COUNT 9\nCOLLECT ITEMS 2\n10 10 10\n10 20 10\n10 10 10\n", "jelly panel"},
      {"counts on a score level", "MODE 0\n" + head + "COLLECT COUNT 5\n" + board, "collect panel"},
      {"jelly under an undestroyable block", "MODE 3\n" + head + "10 20 10\n10 56 10\n10 10 10\n",
       "row 2, column 2 ('56'): jelly under an undestroyable block can never be cleared"},
  };
  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The index keeps the file names distinct, so every bad file is still there for the combined
    // run below.
    const std::string file = dir_.File("case" + std::to_string(i) + ".txt", cases[i].text);
    files.push_back(file);
    ToolResult r = RunTool({"level", "check", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(file + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(cases[i].problem), std::string::npos) << r.out;
  }
  // Several files in one run: one sound file does not hide the others' problems.
  files.push_back(dir_.File("good.txt", kGood));
  // The lambda is called on the spot to build one command line: the two command words, then all
  // the paths.
  ToolResult all = RunTool([&] {
    std::vector<std::string> args{"level", "check"};
    args.insert(args.end(), files.begin(), files.end());
    return args;
  }());
  EXPECT_EQ(all.status, 1);
  // A sound file is not mentioned at all, even in a run that fails because of others.
  EXPECT_EQ(all.out.find(files.back()), std::string::npos);
  // The bound i + 1 leaves out the last entry, which is the sound file.
  for (size_t i = 0; i + 1 < files.size(); ++i) EXPECT_NE(all.out.find(files[i] + ": "), std::string::npos);
}

TEST(ShippedLevels, AllPassTheCheck) {
  const fs::path levels = fs::path(Resources::FindDefaultRoot(nullptr)) / "Levels";
  std::vector<int> numbers;
  std::vector<std::string> args{"level", "check"};
  for (const auto& e : fs::directory_iterator(levels)) {
    if (e.path().extension() != ".txt") continue;
    // A .txt file whose name does not start with a number makes stoi throw, which fails the test.
    numbers.push_back(std::stoi(e.path().stem().string()));
    args.push_back(e.path().string());
  }
  // A directory is listed in no fixed order, so the numbers are sorted before they are compared by
  // position.
  std::sort(numbers.begin(), numbers.end());
  // Every stone of the map's road has its level, numbered from 1 without gaps.
  ASSERT_EQ(numbers.size(), static_cast<size_t>(Art::GroveLayout().levels));
  // With the count already right, this finds gaps and duplicates: 1, 2, 4 fails at index 2, where
  // 3 is expected.
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
  ToolResult r = RunTool(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace bg
