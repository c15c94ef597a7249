// berrygrove-tool difficulty --levels A-B [--runs K] [--strategy hint|greedy|goal|random|all] [--jobs N]
//                            [--seed S] [--json FILE] [--plot FILE.png]
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/difficulty.h"
#include "app/common/difficulty_plot.h"
#include "app/tool/commands.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace bg::tool {
namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "berrygrove-tool difficulty: %s\n"
               "usage: berrygrove-tool difficulty --levels A-B [--runs K] [--strategy hint|greedy|goal|random|all]\n"
               "                                  [--jobs N] [--seed S] [--json FILE] [--plot FILE.png]\n",
               why);
  return 2;
}

// Accepts "7" as the range 7 to 7 and "3-12" as 3 to 12. The split is at the first dash, and
// Number refuses empty or partly numeric text, so "5-", "-5" and "1-2-3" all fail.
bool LevelRange(const std::string& v, int& first, int& last) {
  const size_t dash = v.find('-');
  // The assignment inside the condition sets both ends and tests the level number in one go.
  if (dash == std::string::npos) return Number(v.c_str(), first) && (last = first) >= 1;
  return Number(v.substr(0, dash).c_str(), first) && Number(v.substr(dash + 1).c_str(), last) && first >= 1 &&
         last >= first;
}

// One level and bot as a JSON object. onCurve uses the same tolerance test as the count under the
// table, but it is filled in for every bot, not just the one the curve is meant for.
nlohmann::ordered_json Row(const DifficultyStats& s) {
  const double target = TargetPassRate(s.level);
  return {{"level", s.level},
          {"strategy", ToString(s.strategy)},
          {"limitType", ToString(s.limitType)},
          {"limit", s.limit},
          {"runs", s.runs},
          {"passRate", s.passRate},
          {"low", s.interval.low},
          {"high", s.interval.high},
          {"target", target},
          {"onCurve", std::abs(s.passRate - target) <= kCurveTolerance},
          {"meanUsed", s.meanUsed},
          {"p90Used", s.p90Used},
          {"stars", s.stars},
          {"meanScore", s.meanScore},
          {"cutShort", s.cutShort}};
}

}  // namespace

// Checks the options and the levels, plays all games through PlayDifficultyJobs, and condenses
// them into one row per level and bot. The same rows then feed the table, the JSON file and the
// plot, so the three agree.
int Difficulty(int argc, char** argv) {
  int first = 0, last = 0;
  BotRuns play;
  std::vector<BotStrategy> strategies(std::begin(kBotStrategies), std::end(kBotStrategies));
  std::string jsonPath, plotPath;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
    const std::string v = argv[++i];
    std::string why;
    // The shared options are tried first; only a name that BotRuns does not know goes on to the
    // tests below.
    if (const BotRuns::Read read = play.Option(a, v, why); read != BotRuns::Read::NotMine) {
      if (read == BotRuns::Read::Bad) return Usage(why.c_str());
      continue;
    }
    if (a == "--levels") {
      if (!LevelRange(v, first, last)) return Usage("--levels needs A-B, two level numbers of 1 or more, A <= B");
    } else if (a == "--strategy") {
      if (v == "all") {
        strategies.assign(std::begin(kBotStrategies), std::end(kBotStrategies));
      } else if (const auto s = ParseBotStrategy(v)) {
        strategies = {*s};
      } else {
        return Usage("--strategy needs hint, greedy, goal, random or all");
      }
    } else if (a == "--json") {
      jsonPath = v;
    } else if (a == "--plot") {
      plotPath = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  // LevelRange accepts nothing below 1, so a first level of 0 can only mean that --levels was not
  // given.
  if (!first) return Usage("--levels is required");
  // All levels are looked up before any game starts, so a gap in the range is reported at once and
  // not after a long run.
  for (int n = first; n <= last; ++n)
    if (!Resources::Resolve("Levels/" + std::to_string(n)))
      return Usage(("there is no level " + std::to_string(n)).c_str());

  Debug::SetEcho(false);
  // A steady clock, so that a change of the system time during the run does not distort the
  // duration.
  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<DifficultyRun> played;
  std::string error;
  // ProgressBar is handed over as the callback for finished games. The error message below starts
  // with a line break because the bar may still be standing on the current line.
  if (!PlayDifficultyJobs(DifficultyJobs(first, last, strategies, play.runs, play.seed), play.jobs, played, error,
                          ProgressBar)) {
    std::fprintf(stderr, "\nberrygrove-tool difficulty: %s\n", error.c_str());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const std::vector<DifficultyStats> rows = Summarise(played);

  std::printf("%5s %-7s %5s %6s %-13s %6s %7s %5s %-19s %7s\n", "level", "bot", "limit", "pass", "95% interval",
              "target", "used", "p90", "stars 0/1/2/3", "score");
  int onCurve = 0, curveLevels = 0, cutShort = 0;
  // The limit column is four digits plus one character, "s" for a time limit and a blank for
  // moves, which keeps it as wide as its heading.
  for (const DifficultyStats& s : rows) {
    std::printf("%5d %-7s %4d%s %6.3f [%.3f, %.3f] %6.2f %7.1f %5.0f %4.2f/%4.2f/%4.2f/%4.2f %7.0f\n", s.level,
                ToString(s.strategy), s.limit, s.limitType == LIMIT::TIME ? "s" : " ", s.passRate, s.interval.low,
                s.interval.high, TargetPassRate(s.level), s.meanUsed, s.p90Used, s.stars[0], s.stars[1], s.stars[2],
                s.stars[3], s.meanScore);
    // Added up before the continue below, so cut-short games of all bots count, while the curve
    // figures cover kCurveStrategy alone.
    cutShort += s.cutShort;
    if (s.strategy != kCurveStrategy) continue;
    ++curveLevels;
    onCurve += std::abs(s.passRate - TargetPassRate(s.level)) <= kCurveTolerance;
  }
  // With a --strategy that leaves out the curve's bot there is nothing to compare, and the line is
  // dropped.
  if (curveLevels)
    std::printf("%d of %d levels within %.2f of the curve (%s)\n", onCurve, curveLevels, kCurveTolerance,
                ToString(kCurveStrategy));
  // Goes to standard error, so standard output holds just the table and the curve line.
  std::fprintf(stderr, "%zu games in %.1f s on %d workers\n", played.size(), wall, play.jobs);

  // The settings are stored beside the rows, so the file tells which levels, runs and first seed
  // its figures come from. For levels 3 to 12 "levels" becomes the array [3,12].
  if (!jsonPath.empty()) {
    nlohmann::ordered_json j = {{"levels", {first, last}},
                                {"runs", play.runs},
                                {"firstSeed", play.seed},
                                {"curve",
                                 {{"strategy", ToString(kCurveStrategy)},
                                  {"tolerance", kCurveTolerance},
                                  {"floor", kCurveFloor},
                                  {"group", kGroupCurve}}},
                                {"onCurve", onCurve},
                                {"curveLevels", curveLevels},
                                {"rows", nlohmann::ordered_json::array()}};
    for (const DifficultyStats& s : rows) j["rows"].push_back(Row(s));
    if (!WriteFileText(jsonPath, j.dump(1) + "\n")) {
      std::fprintf(stderr, "berrygrove-tool difficulty: cannot write %s\n", jsonPath.c_str());
      return 1;
    }
  }
  // Drawn only if a path was given, as the && stops before DrawDifficultyPlot otherwise. A JSON
  // file that could not be written has already ended the command, without a plot.
  if (!plotPath.empty() && !WritePng(DrawDifficultyPlot(rows, first, last), plotPath)) {
    std::fprintf(stderr, "berrygrove-tool difficulty: cannot write %s\n", plotPath.c_str());
    return 1;
  }
  // Tested last, so that the table and both files are complete even when the status is 1.
  if (cutShort) {
    std::fprintf(stderr, "berrygrove-tool difficulty: %d games were cut short (counted as lost)\n", cutShort);
    return 1;
  }
  return 0;
}

}  // namespace bg::tool
