// berrygrove-tool monkey [--seed S] [--steps N] [--runs K] [--prefs PATH] [--trace]
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/monkey.h"
#include "app/tool/commands.h"
#include "engine/log.h"

namespace bg::tool {
namespace {

// Returns the exit code 2 so that argument checks can end with `return Usage(...)`; 1 is kept for
// runs that found a fault.
int Usage(const char* why) {
  std::fprintf(stderr,
               "berrygrove-tool monkey: %s\nusage: berrygrove-tool monkey [--seed S] [--steps N] [--runs K] "
               "[--prefs PATH] [--trace]\n",
               why);
  return 2;
}

}  // namespace

int Monkey(int argc, char** argv) {
  MonkeyOptions o;
  int runs = 1;
  bool trace = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trace") {
      trace = true;
      continue;
    }
    // Apart from --trace, an option is taken to have a value, and this is checked before its name.
    // An unknown option in last place is therefore reported as missing its value.
    if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
    const char* v = argv[++i];
    if (a == "--seed") {
      if (!Number(v, o.seed)) return Usage("--seed needs a whole number");
    } else if (a == "--steps") {
      if (!Number(v, o.steps) || o.steps < 1) return Usage("--steps needs a count of 1 or more");
    } else if (a == "--runs") {
      if (!Number(v, runs) || runs < 1) return Usage("--runs needs a count of 1 or more");
    } else if (a == "--prefs") {
      o.prefsPath = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  Debug::SetEcho(false);
  // The steps as a scenario script, so that a run that found a fault can be played again.
  if (trace) o.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  int faults = 0;
  // Kept apart because the loop overwrites o.seed. With --seed 7 --runs 3 the runs use seeds 7, 8
  // and 9, so a failing run can be repeated alone with its own seed.
  const uint64_t firstSeed = o.seed;
  for (int k = 0; k < runs; ++k) {
    o.seed = firstSeed + static_cast<uint64_t>(k);
    // Each run opens its own script with its seed. The trace goes to stderr, which leaves stdout
    // with one JSON object per line.
    if (trace)
      std::fprintf(stderr, "# seed %llu\nopen start\nseed %llu\n", static_cast<unsigned long long>(o.seed),
                   static_cast<unsigned long long>(o.seed));
    const MonkeyResult r = RunMonkey(o);
    nlohmann::ordered_json j = {{"seed", o.seed},
                                {"steps", r.stepsRun},
                                {"result", r.ok ? "ok" : "fault"},
                                {"gameSeconds", r.gameSeconds},
                                {"restarts", r.restarts},
                                {"levelsStarted", r.levelsStarted},
                                {"levelsWon", r.levelsWon},
                                {"highestLevel", r.highestLevel},
                                {"purchases", r.purchases},
                                {"stepsIn", r.stepsIn},
                                {"errors", r.errors}};
    // These three keys appear only for a failing run, so a reader should test "result" before
    // looking for them.
    if (!r.ok) {
      ++faults;
      j["fault"] = r.fault;
      j["faultStep"] = r.faultStep;
      j["lastSteps"] = r.recentSteps;
    }
    // Flushed per run, so finished results are already out if a later run hangs or ends the
    // process.
    std::cout << j.dump() << "\n" << std::flush;
  }
  return faults ? 1 : 0;
}

}  // namespace bg::tool
