// The random player: a few seeds played for a bounded number of steps keep every check, the same
// seed plays the same game, the checks do catch a broken player state, and the tool reports a run.
#include "app/common/monkey.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "engine/log.h"
#include "platform/prefs_store.h"

namespace bg {
namespace {

// Lets the random player loose on the game and looks at what RunMonkey hands back: whether the
// checks held, how many steps ran and which fault ended the run. Choices come from a seed or from
// a fixed row of bytes, and a preferences file prepared beforehand can plant a broken state. The
// helper here turns a failed result into a message with the fault, its step and the last steps
// taken.
std::string Report(const MonkeyResult& r) {
  std::string s = r.fault + " after step " + std::to_string(r.faultStep) + "; the last steps:";
  for (const auto& l : r.recentSteps) s += "\n  " + l;
  return s;
}

TEST(Monkey, SeveralSeedsKeepEveryCheckAndGetIntoTheLevels) {
  LogCapture quiet;
  int started = 0;
  for (uint64_t seed : {1, 2, 3, 4}) {
    MonkeyOptions o;
    o.seed = seed;
    o.steps = 500;
    const MonkeyResult r = RunMonkey(o);
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << Report(r);
    EXPECT_EQ(r.stepsRun, o.steps);
    // Summed over the seeds, so a single seed that starts no level does not fail the test.
    started += r.levelsStarted;
  }
  // A monkey that never got past the start-up screens would check little.
  EXPECT_GT(started, 0);
}

TEST(Monkey, TheSameSeedPlaysTheSameSteps) {
  LogCapture quiet;
  std::vector<std::string> first, second;
  MonkeyOptions o;
  o.seed = 11;
  o.steps = 200;
  o.trace = [&](const std::string& l) { first.push_back(l); };
  const MonkeyResult a = RunMonkey(o);
  // Only the trace is swapped between the runs; seed and step count stay in `o`, so any difference
  // must come from the play itself.
  o.trace = [&](const std::string& l) { second.push_back(l); };
  const MonkeyResult b = RunMonkey(o);
  EXPECT_EQ(first, second);
  EXPECT_DOUBLE_EQ(a.gameSeconds, b.gameSeconds);
}

TEST(Monkey, ABrokenPlayerStateIsAFault) {
  LogCapture quiet;
  // Each value lies outside its permitted range, for example 9 lives where 0 to 5 are allowed, and
  // `says` is the part of the fault text that names it.
  const struct {
    const char* key;
    int value;
    const char* says;
  } cases[] = {
      {"Level.001.StarsCount", 4, "Level.001.StarsCount holds 4 stars"},
      {"Gems", -3, "gems below zero"},
      {"Lifes", 9, "lives 9 outside 0..5"},
      {"Bomb", -1, "boost Bomb count -1"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir("bg_monkey");
    const std::string prefs = dir.Path("prefs.db");
    {
      // The value has to be saved, and the store gone with this block, before the player opens the
      // same file.
      auto store = PreferencesStore::OpenFile(prefs);
      store->SetInt(c.key, c.value);
      ASSERT_TRUE(store->Save());
    }
    MonkeyOptions o;
    o.prefsPath = prefs;
    o.steps = 50;
    const MonkeyResult r = RunMonkey(o);
    EXPECT_FALSE(r.ok) << c.key;
    EXPECT_NE(r.fault.find(c.says), std::string::npos) << r.fault;
  }
}

TEST(Monkey, ChoicesFromBytesEndWithTheBytes) {
  LogCapture quiet;
  const uint8_t bytes[] = {0, 7, 1, 200, 3, 3, 9, 40, 0, 1, 255, 255};
  ByteChoices choices(bytes, sizeof bytes);
  MonkeyOptions o;
  // Far more steps than 12 bytes can feed, so it is the end of the bytes that stops the run and
  // not this cap.
  o.steps = 1000;
  o.choices = &choices;
  const MonkeyResult r = RunMonkey(o);
  EXPECT_TRUE(r.ok) << Report(r);
  EXPECT_GT(r.stepsRun, 0);
  EXPECT_LT(r.stepsRun, 12);
}

TEST(MonkeyTool, PrintsOneLinePerRunAndTracesAScript) {
  const testing::ToolResult t = testing::RunTool({"monkey", "--seed", "5", "--steps", "60", "--runs", "2", "--trace"});
  ASSERT_EQ(t.status, 0) << t.err;
  const auto lines = testing::Lines(t.out);
  ASSERT_EQ(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto j = nlohmann::json::parse(lines[i]);
    // Run i plays seed 5 + i, so the two lines carry 5 and 6.
    EXPECT_EQ(j["seed"], 5 + i);
    EXPECT_EQ(j["result"], "ok");
    EXPECT_EQ(j["steps"], 60);
  }
  // The trace goes to the error stream, which leaves standard output with exactly one JSON line
  // per run.
  EXPECT_NE(t.err.find("open start\nseed 5\n"), std::string::npos);
  EXPECT_EQ(testing::RunTool({"monkey", "--steps", "0"}).status, 2);
}

}  // namespace
}  // namespace bg
