// A shipped level played to its result by the autoplay player: game seconds per wall second, and
// the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/common/autoplay.h"
#include "engine/log.h"

namespace {

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// Argument: the level. Each iteration plays the next seed, so the figure is over many games.
void BM_AutoplayLevel(benchmark::State& state) {
  bg::Debug::SetEcho(false);
  bg::AutoplayOptions o;
  o.level = static_cast<int>(state.range(0));
  o.seed = 1;
  // The first game in a process also synthesises the art and sounds; keep that out of the figure.
  bg::Autoplay(o);
  double gameSeconds = 0;
  int moves = 0, unfinished = 0;
  for (auto _ : state) {
    ++o.seed;
    const bg::AutoplayResult r = bg::Autoplay(o);
    gameSeconds += r.gameSeconds;
    moves += r.moves;
    unfinished += !r.finished;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s_per_run"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["moves_per_run"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
  state.counters["unfinished"] = unfinished;
  state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_AutoplayLevel)->Arg(2)->Arg(3)->Arg(5)->Arg(9)->Arg(12)->Arg(13)->Arg(21)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
