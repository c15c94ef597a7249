// berrygrove-tool difficulty and tune as a designer runs them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/tool_run.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "game/board/level_definition.h"
#include "support/temp_dir.h"

namespace bg::testing {
namespace {

TEST(DifficultyTool, ReportsEachLevelAndBotAndDrawsThePlot) {
  TempDir dir("bg_difficulty");
  const ToolResult r = RunTool({"difficulty", "--levels", "4-5", "--runs", "3", "--strategy", "goal", "--jobs", "2",
                                "--json", dir.Path("d.json"), "--plot", dir.Path("d.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("3/6"), std::string::npos) << r.err;  // the progress bar
  const auto text = ReadFileText(dir.Path("d.json"));
  ASSERT_TRUE(text);
  const auto j = nlohmann::json::parse(*text);
  ASSERT_EQ(j["rows"].size(), 2u);
  for (const auto& row : j["rows"]) {
    EXPECT_EQ(row["strategy"], "goal");
    EXPECT_EQ(row["runs"], 3);
    EXPECT_LE(row["low"].get<double>(), row["passRate"].get<double>());
    EXPECT_GE(row["high"].get<double>(), row["passRate"].get<double>());
    EXPECT_GT(row["meanUsed"].get<double>(), 0);
    EXPECT_EQ(row["stars"].size(), 4u);
  }
  // The limit is the file's: level 5's clock has run while its board slid in, and those seconds
  // count as used.
  for (int i = 0; i < 2; ++i) {
    LevelDefinition file;
    ASSERT_TRUE(file.LoadDataFromLocal(4 + i));
    EXPECT_EQ(j["rows"][i]["limit"], file.Limit);
    EXPECT_EQ(j["rows"][i]["limitType"], i ? "TIME" : "MOVES");
  }
  // The same seeds give the same report.
  const ToolResult again = RunTool({"difficulty", "--levels", "4-5", "--runs", "3", "--strategy", "goal", "--jobs", "1",
                                    "--json", dir.Path("again.json")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFileText(dir.Path("again.json")), text);
  EXPECT_EQ(again.out, r.out);
  const auto png = ReadFileText(dir.Path("d.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->substr(1, 3), "PNG");
}

TEST(DifficultyTool, RefusesBadOptions) {
  const std::vector<std::vector<std::string>> cases = {
      {"difficulty"},
      {"difficulty", "--levels", "3-1"},
      {"difficulty", "--levels", "1-9999"},
      {"difficulty", "--levels", "1-2", "--strategy", "clever"},
      {"difficulty", "--levels", "1-2", "--runs", "0"},
      {"difficulty", "--levels", "1-2", "--jobs"},
      {"tune", "--target", "0.5"},
      {"tune", "LEVEL", "--target", "1.5"},
      {"tune", "LEVEL"},
      {"tune", "NOLIMIT", "--target", "0.5"},
  };
  TempDir dir("bg_tune_bad");
  const std::string level = dir.File("7.txt", "MODE 0\nSIZE 3/3\nLIMIT 0/10\n10 10 10\n10 10 10\n10 10 10\n");
  const std::string noLimit = dir.File("8.txt", "MODE 0\nSIZE 3/3\n10 10 10\n10 10 10\n10 10 10\n");
  for (auto args : cases) {
    for (auto& a : args) a = a == "LEVEL" ? level : a == "NOLIMIT" ? noLimit : a;
    SCOPED_TRACE(args.back());
    const ToolResult r = RunTool(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

// Tuned and written back, a level file changes in its limit's digits alone: its line ends, its
// other lines and their order stay as the designer wrote them.
TEST(TuneTool, FindsTheLimitForARateAndWritesOnlyIt) {
  TempDir dir("bg_tune");
  auto shipped = ReadFileText(Resources::Root() + "/Levels/1.txt");
  ASSERT_TRUE(shipped);
  std::string crlf;
  for (char c : *shipped) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const size_t at = crlf.find("LIMIT 0/40");
  ASSERT_NE(at, std::string::npos);
  const std::string file = dir.File("1.txt", crlf);
  const ToolResult r = RunTool({"tune", file, "--target", "0.5", "--runs", "8", "--jobs", "3", "--write"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  const int limit = j["limit"];
  EXPECT_EQ(j["was"], 40);
  EXPECT_LT(limit, 40);  // the goal bot clears level 1's jelly in far fewer moves
  EXPECT_GE(limit, 1);
  EXPECT_GE(j["runs"].get<int>(), 8 * 3);  // a bracket and at least one halving
  EXPECT_EQ(j["runs"].get<int>(), 8 * j["limitsTried"].get<int>());
  const double rate = j["passRate"];
  EXPECT_LE(j["low"].get<double>(), rate);
  EXPECT_NE(r.err.find("limit " + std::to_string(limit) + " moves: pass rate"), std::string::npos) << r.err;
  std::string expected = crlf;
  expected.replace(at, 10, "LIMIT 0/" + std::to_string(limit));
  EXPECT_EQ(ReadFileText(file), expected);
}

}  // namespace
}  // namespace bg::testing
