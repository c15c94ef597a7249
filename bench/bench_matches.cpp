// Cost of the two match finders on a full 9x9 board. Both run in every pass of every move (the
// combine build to clear the pass, the match search to decide whether another pass is due) and
// in the recolouring loop of every refill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_board.h"
#include "game/board/combine.h"
#include "game/level/level_manager.h"

namespace {

// A still board, as the settling leaves it: no line anywhere.
const std::vector<std::string> kStill = {
    "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2",
};

// A busy pass: an L, a line of 4, a line of 5 crossed by a column of 3, two columns crossing one
// row, and plain lines of 3, with striped pieces, a colour bomb and an ingredient about.
const std::vector<std::string> kBusy = {
    "0 2 3 1 4 4 4 4 3", "0 3 1 2 3 1 2 3 1", "0 0 0 3 1 2 5 1 2", "1 2 3 1 2 3 5 2 3",   "2 4 4v 4 4 4 5 3 1",
    "3 1 2 4 1 2 3 1 2", "5 2 3 4 b 3 0 2 0", "5 3 1 2 3 1 0 3 0", "5 5h 5 3 i1 2 0 0 0",
};

void BM_GetMatches(benchmark::State& state, const std::vector<std::string>* rows) {
  auto f = bg::bench::OpenBoard(*rows);
  bg::LevelManager* lm = f->lm();
  size_t groups = 0;
  for (auto _ : state) {
    auto found = lm->GetMatches(bg::FindSeparating::NONE, 3);
    groups = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK_CAPTURE(BM_GetMatches, still_board, &kStill);
BENCHMARK_CAPTURE(BM_GetMatches, busy_board, &kBusy);

// The match search on a still board of `side` x `side` cells: every cell is scanned once, so the
// time per cell should not grow with the board.
void BM_GetMatchesBig(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::vector<std::string> rows;
  for (int r = 0; r < side; ++r) {
    std::string row;
    for (int c = 0; c < side; ++c) row += (c ? " " : "") + std::to_string(1 + (r + c) % 3);
    rows.push_back(row);
  }
  bg::testing::BoardFixture f(bg::testing::PlainLevel(side, side, 6));
  bg::bench::SetBoardOrDie(f, rows);
  for (auto _ : state) {
    auto found = f.lm()->GetMatches(bg::FindSeparating::NONE, 3);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["s/cell"] =
      benchmark::Counter(static_cast<double>(side * side),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetMatchesBig)->Arg(9)->Arg(33)->Arg(99)->Unit(benchmark::kMicrosecond);

void BM_GetCombine(benchmark::State& state, const std::vector<std::string>* rows) {
  auto f = bg::bench::OpenBoard(*rows);
  bg::CombineManager* cm = f->lm()->resolution.combineManager();
  size_t groups = 0;
  for (auto _ : state) {
    auto found = cm->GetCombine();
    groups = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK_CAPTURE(BM_GetCombine, still_board, &kStill);
BENCHMARK_CAPTURE(BM_GetCombine, busy_board, &kBusy);

}  // namespace

BENCHMARK_MAIN();
