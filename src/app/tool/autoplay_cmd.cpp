// berrygrove-tool autoplay --level N [--seed S] [--runs K] [--prefs PATH] [--backend URL] [--identity FILE] [--login
// ID]
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/autoplay.h"
#include "app/tool/commands.h"
#include "engine/log.h"
#include "platform/http_client.h"

namespace bg::tool {
namespace {

int Usage(const char* why) {
  std::fprintf(
      stderr,
      "berrygrove-tool autoplay: %s\nusage: berrygrove-tool autoplay --level N [--seed S] [--runs K] [--strategy BOT]\n"
      "                               [--prefs PATH]\n"
      "                               [--backend URL] [--identity FILE] [--login ID]\n",
      why);
  return 2;
}

}  // namespace

// Reads all options before the first game, then plays the runs one after another in this process.
// Standard output gets one JSON object per game, so it can be piped, while the bar and error
// messages go to standard error.
int Autoplay(int argc, char** argv) {
  AutoplayOptions o;
  int runs = 1;
  bool haveLevel = false, haveRuns = false;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // Options come in pairs of name and value. This test precedes the look at the name, so an
    // unknown option in last place is reported as lacking a value.
    if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
    const char* v = argv[++i];
    if (a == "--level") {
      if (!Number(v, o.level) || o.level < 1) return Usage("--level needs a level number of 1 or more");
      haveLevel = true;
    } else if (a == "--seed") {
      if (!Number(v, o.seed)) return Usage("--seed needs a whole number");
    } else if (a == "--strategy") {
      const auto s = ParseBotStrategy(v);
      if (!s) return Usage("--strategy needs hint, greedy, goal or random");
      o.strategy = *s;
    } else if (a == "--runs") {
      if (!Number(v, runs) || runs < 1) return Usage("--runs needs a count of 1 or more");
      haveRuns = true;
    } else if (a == "--prefs") {
      o.prefsPath = v;
    } else if (a == "--backend") {
      // CheckHttpUrl returns the reason for a refusal; an empty string means the address is
      // accepted.
      if (const std::string why = CheckHttpUrl(v); !why.empty()) return Usage(("--backend: " + why).c_str());
      o.backend = v;
    } else if (a == "--identity") {
      o.identity = v;
    } else if (a == "--login") {
      if (!*v) return Usage("--login needs a user id");
      o.login = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  if (!haveLevel) return Usage("--level is required");
  Debug::SetEcho(false);
  int wins = 0, failures = 0;
  double sumScore = 0, sumStars = 0, sumMoves = 0;
  // Run k plays firstSeed + k: --seed 10 --runs 3 plays seeds 10, 11 and 12. The start is kept
  // apart because o.seed is overwritten for each run.
  const uint64_t firstSeed = o.seed;
  for (int k = 0; k < runs; ++k) {
    o.seed = firstSeed + static_cast<uint64_t>(k);
    // The bg:: is needed: inside bg::tool the plain name means this command.
    AutoplayResult r = bg::Autoplay(o);
    nlohmann::ordered_json j = {
        {"level", r.level}, {"seed", r.seed},   {"result", r.won ? "won" : "lost"}, {"score", r.score},
        {"stars", r.stars}, {"moves", r.moves}, {"gameSeconds", r.gameSeconds},     {"wallMs", r.wallMs}};
    // A run cut short counts as lost; it says why, on the line and on standard error.
    if (!r.finished) {
      j["reason"] = r.reason;
      // The bar leaves the cursor on its own line, so a line break has to come before the message.
      if (haveRuns) std::fputc('\n', stderr);
      std::fprintf(stderr, "berrygrove-tool autoplay: level %d seed %llu: %s\n", r.level,
                   static_cast<unsigned long long>(r.seed), r.reason.c_str());
      ++failures;
    }
    // Flushed per game, so a reader of the pipe sees each result as soon as it is there.
    std::cout << j.dump() << "\n" << std::flush;
    wins += r.won;
    sumScore += r.score;
    sumStars += r.stars;
    sumMoves += r.moves;
    if (haveRuns) ProgressBar(static_cast<size_t>(k) + 1, static_cast<size_t>(runs));
  }
  // The summary depends on --runs being given, not on its value, so --runs 1 prints one too. Games
  // cut short are part of the means; 3 wins in 4 runs give a winRate of 0.75.
  if (haveRuns) {
    nlohmann::ordered_json s = {{"runs", runs},
                                {"winRate", static_cast<double>(wins) / runs},
                                {"meanScore", sumScore / runs},
                                {"meanStars", sumStars / runs},
                                {"meanMoves", sumMoves / runs}};
    std::cout << s.dump() << "\n";
  }
  // A lost game is a normal result. Only runs that did not finish make the status 1.
  return failures ? 1 : 0;
}

}  // namespace bg::tool
