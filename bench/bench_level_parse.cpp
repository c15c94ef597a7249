// Cost of reading one full 9x9 level, as done twice on the way into every level.
#include <benchmark/benchmark.h>

#include <string>

#include "game/board/level_definition.h"

namespace {

// Seven setting lines, then nine rows of nine two-digit cells to agree with SIZE 9/9, each line
// ended by \r\n.
const std::string kLevel =
    "MODE 3\r\nSIZE 9/9\r\nLIMIT 0/25\r\nCOLOR LIMIT 5\r\nSTARS 2000/4000/6000\r\n"
    "COLLECT COUNT 0/0\r\nCOLLECT ITEMS 0/0\r\n"
    "00 10 20 20 20 20 20 10 00\r\n"
    "10 20 23 50 50 50 23 20 10\r\n"
    "20 23 50 14 10 14 50 23 20\r\n"
    "20 50 14 10 16 10 14 50 20\r\n"
    "20 50 10 16 17 16 10 50 20\r\n"
    "20 50 14 10 16 10 14 50 20\r\n"
    "20 23 50 14 10 14 50 23 20\r\n"
    "10 20 23 50 50 50 23 20 10\r\n"
    "00 10 20 20 20 20 20 10 00\r\n";

void BM_ProcessGameDataFromString(benchmark::State& state) {
  bg::LevelDefinition def;
  for (auto _ : state) {
    // One definition serves all iterations, so the goals of the previous pass are cleared first,
    // inside the timed loop.
    def.ClearGoals();
    bool ok = def.ProcessGameDataFromString(kLevel);
    def.CountTargetBlocks();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(def.TargetBlocks());
  }
  // Total bytes are passes times text length, which the library reports as bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLevel.size()));
}
BENCHMARK(BM_ProcessGameDataFromString);

}  // namespace

BENCHMARK_MAIN();
