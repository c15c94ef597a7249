// The analytics stand-in: one JSON line per event with its time, appended when the frame's work
// is done and kept across starts of the game; a file that cannot be written costs one log line and
// never an exception; the recorder that tests and the scenario runner read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class AnalyticsClock : public ::testing::Test {
 protected:
  AnalyticsClock() { Clock::SetNowForTests(Clock::TimePoint(std::chrono::milliseconds(1777636800250))); }
  ~AnalyticsClock() override { Clock::Reset(); }
  testing::TempDir dir_{"bg_analytics"};
};

TEST_F(AnalyticsClock, EachEventIsOneJsonLineAppendedAtTheFlushAndKeptAcrossStarts) {
  const std::string path = dir_.Path("data/analytics.jsonl");  // the folder is made when needed
  {
    AnalyticsFile file(path);
    file.CustomEvent("OnEnterGame", {{"OnEnterGame", 7LL}});
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the frame's end";
    file.Flush();
    ASSERT_EQ(FileLines(path).size(), 1u);
    file.CustomEvent("OnWin",
                     {{"OnWin", 7LL}, {"stars", 2.5}, {"who", std::string("a \"quoted\"\nname")}, {"first", true}});
  }  // going away flushes what is left
  {
    AnalyticsFile again(path);  // the next start adds to the file
    again.CustomEvent("OnLose", {{"OnLose", 8LL}});
  }
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"time":"2026-05-01T12:00:00.250Z","event":"OnEnterGame","params":{"OnEnterGame":7}})");
  const auto win = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(win["event"], "OnWin");
  EXPECT_EQ(win["params"],
            nlohmann::json({{"OnWin", 7}, {"stars", 2.5}, {"who", "a \"quoted\"\nname"}, {"first", true}}));
  EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["OnLose"], 8);
}

TEST_F(AnalyticsClock, AFileThatCannotBeWrittenIsSaidOnceAndNothingThrows) {
  std::filesystem::create_directories(dir_.Path("taken"));  // a folder where the file should be
  AnalyticsFile file(dir_.Path("taken"));
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    file.CustomEvent("OnEnterGame", {{"OnEnterGame", 1LL}});
    EXPECT_NO_THROW(file.Flush());
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("analytics: cannot append to"), std::string::npos);
  // A name that is not UTF-8 still makes a line that reads back.
  const std::string path = dir_.Path("ok.jsonl");
  {
    AnalyticsFile ok(path);
    ok.CustomEvent("On\xffWin", {});
  }
  ASSERT_EQ(FileLines(path).size(), 1u);
  EXPECT_TRUE(nlohmann::json::accept(FileLines(path)[0]));
}

TEST_F(AnalyticsClock, TheRecorderKeepsWhatItPassesOnAndTellsWhatIsNew) {
  const std::string path = dir_.Path("analytics.jsonl");
  auto file = std::make_shared<AnalyticsFile>(path);
  AnalyticsRecorder recorder(file);
  recorder.CustomEvent("OnEnterGame", {{"OnEnterGame", 1LL}});
  ASSERT_EQ(recorder.TakeNew().size(), 1u);
  recorder.CustomEvent("OnWin", {{"OnWin", 1LL}});
  const auto fresh = recorder.TakeNew();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].name, "OnWin");
  EXPECT_EQ(fresh[0].time, "2026-05-01T12:00:00.250Z");
  EXPECT_TRUE(recorder.TakeNew().empty());
  EXPECT_EQ(recorder.events().size(), 2u);
  recorder.Flush();
  EXPECT_EQ(FileLines(path).size(), 2u);
}

}  // namespace
}  // namespace bg
