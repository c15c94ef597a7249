// berrygrove-tool tune FILE --target RATE [--strategy BOT] [--runs K] [--jobs N] [--seed S] [--level N] [--write]
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/difficulty.h"
#include "app/tool/commands.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/level_definition.h"

namespace fs = std::filesystem;

namespace bg::tool {
namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "berrygrove-tool tune: %s\n"
               "usage: berrygrove-tool tune FILE --target RATE [--strategy hint|greedy|goal|random] [--runs K]\n"
               "                            [--jobs N] [--seed S] [--level N] [--write]\n",
               why);
  return 2;
}

// Where the amount of the file's LIMIT line stands, so that only those digits change.
struct LimitField {
  size_t begin = 0, end = 0;
  LIMIT type = LIMIT::MOVES;
  int amount = 0;
};

bool FindLimit(const std::string& text, LimitField& out) {
  for (size_t at = 0; at < text.size();) {
    size_t eol = text.find('\n', at);
    if (eol == std::string::npos) eol = text.size();
    std::string_view line(text.data() + at, eol - at);
    if (at == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (ClassifyLevelLine(line) == LevelLineKind::Limit) {
      const size_t slash = line.find('/');
      int type = 0;
      if (slash == std::string_view::npos || !TryParseDecimalInt(line.substr(5, slash - 5), type)) return false;
      const size_t digits = line.find_first_of("0123456789", slash + 1);
      if (digits == std::string_view::npos) return false;
      size_t stop = digits;
      while (stop < line.size() && line[stop] >= '0' && line[stop] <= '9') ++stop;
      if (!TryParseDecimalInt(line.substr(digits, stop - digits), out.amount)) return false;
      out.type = type == 1 ? LIMIT::TIME : LIMIT::MOVES;
      const size_t base = static_cast<size_t>(line.data() - text.data());
      out.begin = base + digits;
      out.end = base + stop;
      return true;
    }
    at = eol + 1;
  }
  return false;
}

std::string WithLimit(const std::string& text, const LimitField& f, int amount) {
  return text.substr(0, f.begin) + std::to_string(amount) + text.substr(f.end);
}

struct Measure {
  int wins = 0, runs = 0;
  double rate() const { return runs ? static_cast<double>(wins) / runs : 0; }
};

// The level number a file of the shipped levels plays as: its name; any other file plays as 1.
int LevelNumberOf(const std::string& path) {
  int n = 0;
  return Number(fs::path(path).stem().string().c_str(), n) && n >= 1 ? n : 1;
}

// A longer limit never makes a level harder, so the pass rate rises with it: bracket the target
// between a limit below it and one at or above it, then halve the bracket. The limit nearest the
// target of the two that end the bracket wins, the easier one on a tie.
template <class Measurer>
int Search(int start, double target, Measurer&& measure) {
  constexpr int kMaxLimit = 999;
  int below = 0, above = 0;  // 0: not found yet
  if (measure(start).rate() >= target) {
    above = start;
    for (int l = start / 2; l >= 1 && !below; l /= 2) (measure(l).rate() < target ? below : above) = l;
  } else {
    below = start;
    for (int l = std::min(kMaxLimit, start * 2); !above; l = std::min(kMaxLimit, l * 2)) {
      (measure(l).rate() < target ? below : above) = l;
      if (l == kMaxLimit) break;
    }
  }
  if (!below || !above) return above ? above : below;
  while (above - below > 1) {
    const int mid = below + (above - below) / 2;
    (measure(mid).rate() < target ? below : above) = mid;
  }
  return std::abs(measure(below).rate() - target) < std::abs(measure(above).rate() - target) ? below : above;
}

// What the command line asks of a tuning run.
struct TuneOptions {
  std::string file;
  double target = -1;
  BotStrategy strategy = kCurveStrategy;
  int level = 0;
  BotRuns play;
  bool write = false;
};

// The options read into `o`; 0 when they are good, else the exit status of the usage message.
int ReadTuneOptions(int argc, char** argv, TuneOptions& o) {
  std::string& file = o.file;
  double& target = o.target;
  BotStrategy& strategy = o.strategy;
  int& level = o.level;
  BotRuns& play = o.play;
  bool& write = o.write;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--write") {
      write = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) {
      if (!file.empty()) return Usage("one level file at a time");
      file = a;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
    const std::string v = argv[++i];
    std::string why;
    if (const BotRuns::Read read = play.Option(a, v, why); read != BotRuns::Read::NotMine) {
      if (read == BotRuns::Read::Bad) return Usage(why.c_str());
      continue;
    }
    if (a == "--target") {
      if (!Number(v.c_str(), target) || !(target > 0 && target < 1))
        return Usage("--target needs a pass rate between 0 and 1");
    } else if (a == "--strategy") {
      const auto s = ParseBotStrategy(v);
      if (!s) return Usage("--strategy needs hint, greedy, goal or random");
      strategy = *s;
    } else if (a == "--level") {
      if (!Number(v.c_str(), level) || level < 1) return Usage("--level needs a level number of 1 or more");
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  if (file.empty()) return Usage("a level file is required");
  if (target < 0) return Usage("--target is required");
  return 0;
}

}  // namespace

int Tune(int argc, char** argv) {
  TuneOptions o;
  if (const int bad = ReadTuneOptions(argc, argv, o)) return bad;
  const std::string& file = o.file;
  const double target = o.target;
  const BotStrategy strategy = o.strategy;
  int level = o.level;
  const BotRuns& play = o.play;
  const bool write = o.write;
  const auto text = ReadFileText(file);
  if (!text) return Usage(("cannot read " + file).c_str());
  LimitField field;
  if (!FindLimit(*text, field) || field.amount < 1) return Usage((file + " has no LIMIT line to tune").c_str());
  if (!level) level = LevelNumberOf(file);

  // The candidate files are played from a data folder of the run's own, in place of the level of
  // that number, as the game reads a level it wrote for itself before the packed one.
  std::string dirTemplate = (fs::temp_directory_path() / "berrygrove-tune-XXXXXX").string();
  if (!mkdtemp(dirTemplate.data())) {
    std::fprintf(stderr, "berrygrove-tool tune: cannot make a working folder\n");
    return 1;
  }
  struct Cleanup {
    fs::path dir;
    std::string previous = Application::dataPath();
    ~Cleanup() {
      Application::SetDataPath(previous);
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{dirTemplate};
  const fs::path levels = cleanup.dir / "BerryGrove" / "Resources" / "Levels";
  fs::create_directories(levels);
  Application::SetDataPath(cleanup.dir.string());
  const std::string candidate = (levels / (std::to_string(level) + ".txt")).string();
  Debug::SetEcho(false);

  const char* unit = field.type == LIMIT::TIME ? " s" : " moves";
  std::map<int, Measure> measured;
  int spent = 0;
  struct Failed {
    std::string why;
  };
  auto measure = [&](int limit) -> const Measure& {
    auto it = measured.find(limit);
    if (it != measured.end()) return it->second;
    WriteFileText(candidate, WithLimit(*text, field, limit));
    std::vector<DifficultyRun> played;
    std::string error;
    if (!PlayDifficultyJobs(DifficultyJobs(level, level, {strategy}, play.runs, play.seed), play.jobs, played, error))
      throw Failed{error};
    Measure m;
    for (const DifficultyRun& r : played) m.wins += r.won;
    m.runs = static_cast<int>(played.size());
    spent += m.runs;
    const Interval ci = WilsonInterval(m.wins, m.runs);
    std::fprintf(stderr, "limit %d%s: pass rate %.3f [%.3f, %.3f]\n", limit, unit, m.rate(), ci.low, ci.high);
    return measured.emplace(limit, m).first->second;
  };

  int best = field.amount;
  try {
    best = Search(field.amount, target, measure);
  } catch (const Failed& f) {
    std::fprintf(stderr, "berrygrove-tool tune: %s\n", f.why.c_str());
    return 1;
  }
  const Measure& m = measure(best);
  const Interval ci = WilsonInterval(m.wins, m.runs);
  nlohmann::ordered_json j = {{"file", file},
                              {"level", level},
                              {"strategy", ToString(strategy)},
                              {"target", target},
                              {"limitType", ToString(field.type)},
                              {"limit", best},
                              {"was", field.amount},
                              {"passRate", m.rate()},
                              {"low", ci.low},
                              {"high", ci.high},
                              {"runs", spent},
                              {"limitsTried", measured.size()}};
  std::printf("%s\n", j.dump().c_str());
  if (write && best != field.amount) {
    const std::string tmp = file + ".tune-tmp";
    std::error_code e;
    if (!WriteFileText(tmp, WithLimit(*text, field, best)) || (fs::rename(tmp, file, e), e)) {
      fs::remove(tmp, e);
      std::fprintf(stderr, "berrygrove-tool tune: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace bg::tool
