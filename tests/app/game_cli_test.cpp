// The game's command line: options, errors and a headless frame written as a picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/prefs_store.h"
#include "support/temp_dir.h"

namespace {

// The exit code, or -1 when the command could not be started or did not exit normally, and
// everything printed to either output stream.
struct RunResult {
  int status;
  std::string out;
};

// The command goes through a shell, which splits args at blanks, so a path placed in it must hold
// no blanks or shell characters.
RunResult RunGame(const std::string& args) {
  std::string cmd = std::string(BG_GAME_BIN) + " " + args + " 2>&1";
  RunResult r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // The pipe is read to its end before pclose, so a long output neither blocks the game nor is cut
  // off.
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(GameCli, BadOptionsExitWithStatusTwoAndSayWhy) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--level", "--level needs a value"},
      {"--level zero", "--level needs a level number"},
      {"--level 0", "--level needs a level number"},
      {"--seconds -1", "--seconds needs a number"},
      {"--seed x", "--seed needs a whole number"},
      {"--backend http://example.com/backend", "--backend: plain http is allowed only to this machine"},
      {"--backend ftp://127.0.0.1/", "--backend: only http and https addresses are allowed"},
      {"--backend-timeout 0", "--backend-timeout needs a number of seconds above 0"},
      {"--identity", "--identity needs a value"},
      {"--backend-ca /no/such/authority.pem", "--backend-ca needs a PEM file that can be read"},
      {"--headless --seconds 1 --language Klingon", "--language needs a language the game knows"},
      {"--headless --seconds 1 --language Unknown", "--language needs a language the game knows"},
      {"--headless --seconds 1 --level 999", "there is no level 999"},
      {"--network maybe", "--network needs on or off"},
      {"--purchases free", "--purchases needs fail"},
  };
  // Status 2 is common to all these errors, so the message is what shows that the intended check
  // refused the option. The cases with --headless --seconds 1 would end by themselves if the bad
  // value were accepted.
  for (const auto& c : cases) {
    RunResult r = RunGame(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
}

TEST(GameCli, HelpListsTheOptions) {
  RunResult r = RunGame("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* opt :
       {"--level", "--headless", "--seconds", "--screenshot", "--seed", "--prefs", "--language", "--backend",
        "--backend-timeout", "--backend-ca", "--identity", "--frame-stats", "--network", "--purchases"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(GameCli, HeadlessLevelWritesAPortraitScreenshot) {
  bg::testing::TempDir dir("bg_cli");
  const std::string png = dir.Path("out.png");
  RunResult r = RunGame("--headless --level 1 --seconds 2 --seed 3 --language German --prefs " + dir.Path("p.db") +
                        " --screenshot " + png);
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(png, std::ios::binary);
  // A PNG starts with an 8-byte signature, then the length and type of its header chunk, 4 bytes
  // each, so the width is at byte 16 and the height at byte 20. The zeros make a missing file fail
  // the "PNG" check.
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
  // Both numbers are stored with the high byte first: 540 comes as 0, 0, 2, 28, which is 2 * 256 +
  // 28. The bytes must be unsigned, or one above 127 would turn negative and spoil the result.
  const unsigned w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  const unsigned h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  EXPECT_EQ(w, 540u);
  EXPECT_EQ(h, 960u);
}

// Without --level a start begins at the consent screen, which creates "Accepted"; with --level the
// board opens at once, and entering it is written to analytics.jsonl beside the preferences.
TEST(GameCli, AStartBeginsAtTheConsentScreenAndALevelsEventsGoBesideThePreferences) {
  bg::testing::TempDir dir("bg_cli_start");
  const std::string prefs = dir.Path("p.db");
  RunResult r = RunGame("--headless --seconds 1 --prefs " + prefs);
  ASSERT_EQ(r.status, 0) << r.out;
  {
    auto store = bg::PreferencesStore::OpenFile(prefs);
    // This shows that the 0 read next is a stored value and not the answer for a missing key.
    EXPECT_TRUE(store->HasKey("Accepted"));
    EXPECT_EQ(store->GetInt("Accepted"), 0);
    EXPECT_FALSE(store->HasKey("Lauched")) << "the game scene was not reached";
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("analytics.jsonl")));

  // The same preferences are used again with "Accepted" still 0, so the level opens although the
  // consent was never given.
  r = RunGame("--headless --level 3 --seconds 1 --prefs " + prefs);
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(dir.Path("analytics.jsonl"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("event":"OnEnterGame","params":{"OnEnterGame":3}})"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// One second of game time is 60 frames; each part of a frame gets its own line of figures.
TEST(GameCli, FrameStatsAreReportedWhenTheGameQuits) {
  bg::testing::TempDir dir("bg_cli_stats");
  RunResult r = RunGame("--headless --level 1 --seconds 1 --seed 3 --frame-stats --prefs " + dir.Path("p.db"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The line end belongs to the match; without it 600 frames would pass as well.
  EXPECT_NE(r.out.find("frames: 60\n"), std::string::npos) << r.out;
  for (const char* part : {"median", "p90", "p99", "worst", "\nupdate ", "\ndraw ", "\npresent ", "\nframe "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  EXPECT_EQ(RunGame("--headless --level 1 --seconds 1 --seed 3 --prefs " + dir.Path("q.db")).out.find("frames:"),
            std::string::npos);
}

// Ctrl-C in the terminal (SIGINT) or a shutdown (SIGTERM) in the middle of a level: the game
// closes as a player closes it, so its quit handlers store the time of leaving and the report of a
// finished run is printed, and the exit status is 0.
TEST(GameCli, QuitSignalsCloseTheGameAsAPlayerClosesIt) {
  for (int sig : {SIGINT, SIGTERM}) {
    // A new directory for each signal keeps the first round's analytics file and stored keys from
    // satisfying the second round's checks.
    bg::testing::TempDir dir("bg_cli_signal");
    const std::string prefs = dir.Path("p.db");
    const std::string out = dir.Path("out.txt");
    // The game is started without a shell here, so pid is the game's own process and the signal
    // reaches it directly.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      // The run is far too long to end by itself, so an exit within the test comes from the
      // signal.
      execl(BG_GAME_BIN, BG_GAME_BIN, "--headless", "--level", "1", "--seconds", "100000000", "--frame-stats",
            "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child at once, so it does not run on into the
      // test code as a second copy, and the parent sees status 127.
      _exit(127);
    }
    // The board is open once its first analytics event is written.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The wait is bounded: after 30 seconds without the file the signal is sent anyway, and the
    // checks below decide the outcome.
    while (!std::filesystem::exists(dir.Path("analytics.jsonl")) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A signal left to its default action would end the process without an exit status, and this
    // check would fail.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed the game\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("frames: "), std::string::npos) << text;
    auto store = bg::PreferencesStore::OpenFile(prefs);
    EXPECT_TRUE(store->HasKey("DateOfExit")) << "signal " << sig;
    EXPECT_EQ(store->GetInt("Lifes"), 5) << "signal " << sig;
  }
}

}  // namespace
