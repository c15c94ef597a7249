// Crash durability of the player's preferences: plays levels with a preferences file (the autoplay
// of berrygrove-tool, each run starting its level through the play window, spending a life and
// storing what a win stores) and kills the player with SIGKILL at a random moment, over and over.
// After every kill the file must open as the game opens it, pass SQLite's integrity check, and
// hold every star count and best score it held before, none of them lower.
//
//   durability [--cycles N] [--seed S] [--tool PATH] [--keep]
//
// Exit status 0 when every cycle passed, 1 at the first cycle that did not (the folder with the
// file is kept and named), 2 for a bad command line.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// The kill comes at a moment drawn from the length of a whole run, measured first on this machine,
// so that it lands at every moment of one: start-up, the play window, the moves, the win and its
// saves.
constexpr std::chrono::milliseconds kShortestRun{30};
constexpr int kLevels = 8;  // the first levels, mostly won by autoplay, so results are stored
constexpr int kFullLives = 5;

struct Options {
  int cycles = 1000;
  uint64_t seed = std::random_device{}();
  std::string tool = BG_TOOL_BIN;
  bool keep = false;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (a == "--cycles" && hasValue)
        o.cycles = std::stoi(argv[++i]);
      else if (a == "--seed" && hasValue)
        o.seed = std::stoull(argv[++i]);
      else if (a == "--tool" && hasValue)
        o.tool = argv[++i];
      else if (a == "--keep")
        o.keep = true;
      else
        return false;
    } catch (...) {
      return false;
    }
  }
  return o.cycles > 0;
}

// Between cycles, not while the player runs: a player with no life left cannot start a level, and
// lives come back only over real hours.
void GiveLivesBack(const std::string& file) {
  if (!fs::exists(file)) return;
  bg::LogCapture quiet;
  auto store = bg::PreferencesStore::OpenFile(file);
  if (store->GetInt("Lauched") == 1 && store->GetInt("Lifes") < 1) {
    store->SetInt("Lifes", kFullLives);
    store->Save();
  }
}

struct Outcome {
  bool killed = false;
  std::chrono::milliseconds took{0};
};

// One run of the player, killed after `delay` unless it ended first (without a delay it runs to
// its end).
Outcome PlayAndKill(const Options& o, const std::string& file, int level, uint64_t seed,
                    std::optional<std::chrono::milliseconds> delay) {
  const std::string levelText = std::to_string(level), seedText = std::to_string(seed);
  const pid_t pid = fork();
  if (pid == 0) {
    if (FILE* null = std::fopen("/dev/null", "w")) {
      dup2(fileno(null), STDOUT_FILENO);
      dup2(fileno(null), STDERR_FILENO);
    }
    execl(o.tool.c_str(), o.tool.c_str(), "autoplay", "--level", levelText.c_str(), "--seed", seedText.c_str(),
          "--runs", "2", "--prefs", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (delay && std::chrono::steady_clock::now() - start >= *delay) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (!outcome.killed && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    std::fprintf(stderr, "durability: cannot start %s\n", o.tool.c_str());
    std::exit(2);
  }
  return outcome;
}

std::optional<std::string> IntegrityProblem(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return "the file does not open: " + why;
  }
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      result += (result.empty() ? "" : "; ") + std::string(t ? t : "");
    }
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (result == "ok") return std::nullopt;
  return "the integrity check says: " + result;
}

// Checks the file after a kill against the best results seen so far, which it then raises.
std::optional<std::string> Check(const std::string& file, std::map<std::string, int>& best) {
  if (!fs::exists(file)) {
    if (best.empty()) return std::nullopt;  // killed before the first launch wrote anything
    return "the file is gone";
  }
  if (auto problem = IntegrityProblem(file)) return problem;
  bg::LogCapture log;
  auto store = bg::PreferencesStore::OpenFile(file);
  for (const auto& line : log.lines())
    if (line.level == bg::LogLevel::Error) return "the store does not open cleanly: " + line.text;
  static const std::regex result(R"(Score[0-9]+|Level\.[0-9]{3,}\.StarsCount)");
  for (const auto& [key, value] : best) {
    if (!store->HasKey(key)) return key + " is gone (it held " + std::to_string(value) + ")";
    if (store->GetInt(key) < value)
      return key + " went down from " + std::to_string(value) + " to " + std::to_string(store->GetInt(key));
  }
  for (const std::string& key : store->Keys())
    if (std::regex_match(key, result)) best[key] = std::max(best[key], store->GetInt(key));
  return std::nullopt;
}

int Run(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: durability [--cycles N] [--seed S] [--tool PATH] [--keep]\n");
    return 2;
  }
  bg::Debug::SetEcho(false);
  std::string dir = (fs::temp_directory_path() / "berrygrove-durability-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::fprintf(stderr, "durability: cannot make a folder for the run\n");
    return 2;
  }
  const std::string file = (fs::path(dir) / "prefs.db").string();
  std::printf("durability: %d cycles, seed %llu, in %s\n", o.cycles, static_cast<unsigned long long>(o.seed),
              dir.c_str());
  std::fflush(stdout);

  std::mt19937_64 random(o.seed);
  std::map<std::string, int> best;
  // A whole run, not killed, tells how long one takes here.
  const std::chrono::milliseconds runLength = std::max(kShortestRun, PlayAndKill(o, file, 1, 1, std::nullopt).took);
  if (auto problem = Check(file, best)) {
    std::fprintf(stderr, "durability: the run before the kills: %s\n", problem->c_str());
    return 1;
  }
  std::printf("durability: a whole run takes %lld ms here; each kill comes within that\n",
              static_cast<long long>(runLength.count()));
  int killed = 0;
  for (int cycle = 1; cycle <= o.cycles; ++cycle) {
    GiveLivesBack(file);
    const int level = std::uniform_int_distribution<int>(1, kLevels)(random);
    const uint64_t seed = random() % 1000000;
    const std::chrono::milliseconds delay(
        std::uniform_int_distribution<long long>(0, static_cast<long long>(runLength.count()))(random));
    const Outcome outcome = PlayAndKill(o, file, level, seed, delay);
    killed += outcome.killed;
    if (auto problem = Check(file, best)) {
      std::fprintf(stderr,
                   "durability: cycle %d (level %d, seed %llu, killed after %lld ms): %s\nthe file is kept in %s\n",
                   cycle, level, static_cast<unsigned long long>(seed), static_cast<long long>(delay.count()),
                   problem->c_str(), dir.c_str());
      return 1;
    }
    if (cycle % 100 == 0) {
      std::printf("durability: %d cycles, %d killed, %zu results kept\n", cycle, killed, best.size());
      std::fflush(stdout);
    }
  }
  int stars = 0;
  for (const auto& [key, value] : best)
    if (key.rfind("Level.", 0) == 0) stars += value;
  std::printf("durability: all %d cycles passed: %d killed mid-run, %zu results kept (%d stars)\n", o.cycles, killed,
              best.size(), stars);
  std::error_code ec;
  if (!o.keep) fs::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "durability: %s\n", e.what());
    return 2;
  }
}
