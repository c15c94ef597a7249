// The campaign's difficulty report (every shipped level, every bot, on every core) and what one
// look-ahead bot's choice of move costs.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "app/common/bot_moves.h"
#include "app/common/difficulty.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

int ShippedLevels() {
  int n = 0;
  while (bg::Resources::Resolve("Levels/" + std::to_string(n + 1))) ++n;
  return n;
}

// Argument: games per level and bot. One iteration is the whole report, as `make difficulty`
// makes it.
void BM_DifficultyReport(benchmark::State& state) {
  bg::Debug::SetEcho(false);
  const int levels = ShippedLevels();
  const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<bg::BotStrategy> bots(std::begin(bg::kBotStrategies), std::end(bg::kBotStrategies));
  const auto jobs = bg::DifficultyJobs(1, levels, bots, static_cast<int>(state.range(0)));
  int onCurve = 0, cutShort = 0;
  for (auto _ : state) {
    std::vector<bg::DifficultyRun> runs;
    std::string error;
    if (!bg::PlayDifficultyJobs(jobs, workers, runs, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    onCurve = cutShort = 0;
    for (const bg::DifficultyStats& s : bg::Summarise(runs)) {
      cutShort += s.cutShort;
      if (s.strategy == bg::kCurveStrategy)
        onCurve += std::abs(s.passRate - bg::TargetPassRate(s.level)) <= bg::kCurveTolerance;
    }
  }
  state.counters["levels"] = levels;
  state.counters["workers"] = workers;
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(jobs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["levels_on_curve"] = onCurve;
  state.counters["cut_short"] = cutShort;
}
BENCHMARK(BM_DifficultyReport)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A 9 x 9 board of five colours without a line on it, as a level starts.
bg::BoardState OpeningBoard() {
  bg::BoardState b(9, 9);
  bg::BotRandom random(7);
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) {
      bg::PieceState p;
      do {
        p.colour = random.Below(5);
      } while (
          (col >= 2 && b.At(col - 1, row)->piece.colour == p.colour && b.At(col - 2, row)->piece.colour == p.colour) ||
          (row >= 2 && b.At(col, row - 1)->piece.colour == p.colour && b.At(col, row - 2)->piece.colour == p.colour));
      b.Place(col, row, p);
    }
  return b;
}

// Argument: the bot (its place in kBotStrategies past `hint`, which does not look ahead).
void BM_BotChoice(benchmark::State& state) {
  const bg::BotStrategy bot = bg::kBotStrategies[state.range(0)];
  const bg::BoardState board = OpeningBoard();
  bg::BotGoal goal;
  goal.target = bg::Target::COLLECT;
  goal.collectColours = {1, 3};
  bg::BotRandom random(1);
  for (auto _ : state) benchmark::DoNotOptimize(bg::ChooseBotMove(bot, board, goal, {}, random));
  state.SetLabel(bg::ToString(bot));
}
BENCHMARK(BM_BotChoice)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
