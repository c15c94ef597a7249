// Cost of resolving one move from the swap to the still board, through the headless game: the
// swap, every pass of destruction, falling, refill and recolouring, and the frames in between.
// The move starts a chain: each pass drops a new line into the bottom row. The figure that
// matters is how many seconds of game time the headless game resolves per second of wall time,
// which bounds how fast tests, the autoplay tool and level simulations can play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_board.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "platform/random.h"

namespace {

using bg::testing::BoardFixture;

// Swapping (2,7) down into (2,8) lines up colour 0 along the bottom row; each pass then brings
// the next colour's three pieces together in the bottom row, one column further right.
const std::vector<std::string> kChain = {
    "2 3 4 5 2 3 4 5 2", "3 4 5 2 3 4 5 2 3", "4 5 2 3 4 5 2 3 4", "5 2 3 4 5 2 3 4 5", "2 3 4 5 2 3 4 5 2",
    "3 4 5 2 3 4 5 2 3", "4 5 2 3 4 5 0 5 4", "5 1 0 2 3 4 5 0 5", "0 0 1 1 2 3 4 5 0",
};

constexpr int kMinPasses = 6;

struct Resolution {
  double gameSeconds = 0;
  int passes = 0;
};

// Plays the move and runs the game until the board is still; counts the passes as the bursts
// of scoring they make.
Resolution PlayMove(BoardFixture& f) {
  bg::LevelManager* lm = f.lm();
  bg::HeadlessGame& game = f.game();
  const double start = f.world().time.time;
  const int score0 = bg::LevelManager::Score;
  f.Swap(2, 7, 0, 1);
  Resolution r;
  int lastScore = score0;
  double lastChange = -1;
  game.RunFrames(2);
  while (!game.BoardStill()) {
    game.RunFrame();
    if (bg::LevelManager::Score != lastScore) {
      if (lastChange < 0 || f.world().time.time - lastChange > 0.15) ++r.passes;
      lastScore = bg::LevelManager::Score;
      lastChange = f.world().time.time;
    }
    if (f.world().time.time - start > 60) {
      std::fprintf(stderr, "the move did not settle within a minute\n");
      std::abort();
    }
  }
  r.gameSeconds = f.world().time.time - start;
  if (lm->resolution.moveID == 0 || r.passes < kMinPasses) {
    std::fprintf(stderr, "the move did not start its chain (%d passes)\n", r.passes);
    std::abort();
  }
  return r;
}

// The chain as it stands before the move, with the moves and the refills of every run alike.
void SetChain(BoardFixture& f) {
  bg::bench::SetBoardOrDie(f, kChain);
  f.lm()->resolution.moveID = 0;
  f.lm()->level.Limit = 30;
  bg::Random::InitState(7);
}

void BM_ResolveChainMove(benchmark::State& state) {
  auto f = bg::bench::OpenBoard(kChain);
  double gameSeconds = 0;
  Resolution last;
  for (auto _ : state) {
    state.PauseTiming();
    SetChain(*f);
    state.ResumeTiming();
    last = PlayMove(*f);
    gameSeconds += last.gameSeconds;
  }
  state.counters["game_seconds"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s/move"] = last.gameSeconds;
  state.counters["passes"] = last.passes;
}
BENCHMARK(BM_ResolveChainMove)->UseRealTime()->Unit(benchmark::kMillisecond);

// One move of the hint search's choice on a 99 x 99 board, from the drag to the still board: the
// match search of every pass walks all 9 801 cells, so this is where its growth with the board
// shows. The board plays on from move to move; its seed makes every run the same moves.
void BM_BigBoardMove(benchmark::State& state) {
  BoardFixture f(bg::testing::PlainLevel(99, 99, 6), 3);
  bg::LevelManager* lm = f.lm();
  lm->blinking.blinkTimer = 1e9f;
  bg::HeadlessGame& game = f.game();
  bg::HintScratch scratch;
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lm->level.Limit = 30;
    bg::HintMove move;
    if (!game.ReadyForMove() || !bg::AI::FindMove(lm->board, move, scratch) || !move.moving || !move.moving->square) {
      std::fprintf(stderr, "no move on the big board\n");
      std::abort();
    }
    const bg::Square& from = *move.moving->square;
    const double start = f.world().time.time;
    state.ResumeTiming();
    game.DragPiece(from, bg::Vector2(move.direction.x, move.direction.y));
    if (!game.Settle(60)) {
      std::fprintf(stderr, "the big board did not settle within a minute\n");
      std::abort();
    }
    gameSeconds += f.world().time.time - start;
  }
  state.counters["game_s/move"] = gameSeconds / static_cast<double>(state.iterations());
}
// A fixed number of moves, so that two builds play the same ones.
BENCHMARK(BM_BigBoardMove)->UseRealTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
