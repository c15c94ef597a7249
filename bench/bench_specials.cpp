// Cost of the largest blasts a move can set off on a full 9x9 board: a stripe whose chain takes
// every striped piece on the board, two packages swapped together, and a colour bomb clearing the
// commonest colour. Each runs inside one frame of the game, so it is what that frame costs on
// top of its drawing. Timed is the blast itself; setting the board up again is not.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_board.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"

namespace {

// Every piece striped, directions alternating: one stripe reaches all 81 pieces, depth first.
const std::vector<std::string> kAllStripes = {
    "1h 2v 3h 1v 2h 3v 1h 2v 3h", "2v 3h 1v 2h 3v 1h 2v 3h 1v", "3h 1v 2h 3v 1h 2v 3h 1v 2h",
    "1v 2h 3v 1h 2v 3h 1v 2h 3v", "2h 3v 1h 2v 3h 1v 2h 3v 1h", "3v 1h 2v 3h 1v 2h 3v 1h 2v",
    "1h 2v 3h 1v 2h 3v 1h 2v 3h", "2v 3h 1v 2h 3v 1h 2v 3h 1v", "3h 1v 2h 3v 1h 2v 3h 1v 2h",
};

// Two packages side by side in the middle of a board with one ordinary move left (top left), so
// the no-move reshuffle never takes the board from under a benchmark.
const std::vector<std::string> kPackages = {
    "1 1 2 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2p 3 1 2 3", "2 3 1 2 3p 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2",
};

// Colour 1 on a third of the cells, the bomb that clears it, and one ordinary move (top left).
const std::vector<std::string> kStill = {
    "1 1 2 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 b",
};

// Sets the board again at once, so the hint search never sees the holes a blast left (it would
// reshuffle the board), then lets the taken pieces finish and the new ones appear.
void Reset(bg::testing::BoardFixture& f, const std::vector<std::string>& rows) {
  bg::bench::SetBoardOrDie(f, rows);
  f.game().RunSeconds(0.4);
}

int Taken(const bg::testing::BoardFixture& f) {
  int n = 0;
  for (int r = 0; r < f.lm()->level.maxRows; ++r)
    for (int c = 0; c < f.lm()->level.maxCols; ++c) n += f.ItemAt(c, r) ? 0 : 1;
  return n;
}

// Times `blast` on a fresh copy of `rows` each iteration; reports how many cells it emptied.
template <typename Blast>
void MeasureBlast(benchmark::State& state, const std::vector<std::string>& rows, Blast blast) {
  auto f = bg::bench::OpenBoard(rows);
  int taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset(*f, rows);
    state.ResumeTiming();
    blast(*f);
    state.PauseTiming();
    taken = Taken(*f);
    state.ResumeTiming();
  }
  state.counters["pieces"] = taken;
}

void BM_StripeChainOverTheBoard(benchmark::State& state) {
  MeasureBlast(state, kAllStripes, [](auto& f) { f.ItemAt(4, 4)->DestroyItem(true, "", false); });
}
BENCHMARK(BM_StripeChainOverTheBoard)->Unit(benchmark::kMicrosecond);

// Two packages swapped together: their 5 x 5 area.
void BM_PackageWithPackage(benchmark::State& state) {
  MeasureBlast(state, kPackages, [](auto& f) {
    bg::Item* a = f.ItemAt(4, 4);
    a->CheckPackageAndPackage(a, f.ItemAt(4, 3));
  });
}
BENCHMARK(BM_PackageWithPackage)->Unit(benchmark::kMicrosecond);

void BM_ColourBombClearsAColour(benchmark::State& state) {
  MeasureBlast(state, kStill, [](auto& f) { f.ItemAt(8, 8)->DestroyColor(1); });
}
BENCHMARK(BM_ColourBombClearsAColour)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
