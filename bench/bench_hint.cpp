// Cost of one move scan on a full 9x9 board. The hint runs it every two seconds of idle play and
// the autoplay tool before every move; a board without any move is the worst case, because the
// scan cannot stop early and has to try every pattern at every cell.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_board.h"
#include "game/board/ai.h"
#include "game/board/hint_boards.h"
#include "game/level/level_manager.h"
#include "support/counting_new.h"

namespace {

void Scan(benchmark::State& state, const std::vector<std::string>& rows, bool expectMove) {
  auto f = bg::bench::OpenBoard(rows);
  f->lm()->DragBlocked(true);  // the game's own search stays off the board while we measure
  bg::HintScratch scratch;
  bg::HintMove move;
  if (bg::AI::FindMove(f->lm()->board, move, scratch) != expectMove) {
    std::fprintf(stderr, "the board does not have the moves the benchmark expects\n");
    std::abort();
  }
  const long before = bg::testing::allocationCount.load();
  for (auto _ : state) {
    bool found = bg::AI::FindMove(f->lm()->board, move, scratch);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(move);
  }
  state.counters["allocs/scan"] = benchmark::Counter(static_cast<double>(bg::testing::allocationCount.load() - before) /
                                                     static_cast<double>(state.iterations()));
}

void BM_HintScan_NoMove(benchmark::State& state) { Scan(state, bg::testing::NoMoveBoard(), false); }
BENCHMARK(BM_HintScan_NoMove);

// For scale: a move of the last colour in the bottom-right corner, found only near the end.
void BM_HintScan_LateMove(benchmark::State& state) {
  auto rows = bg::testing::NoMoveBoard();
  bg::testing::Put(rows, 8, 8, "5");
  bg::testing::Put(rows, 8, 7, "5");
  bg::testing::Put(rows, 7, 6, "5");
  Scan(state, rows, true);
}
BENCHMARK(BM_HintScan_LateMove);

}  // namespace

BENCHMARK_MAIN();
