// The game flow's screens: a frame of the map standing still (where the game idles between levels), a
// frame with a window open over it, switching from the map into a built level and back, and the
// headless game waiting on the map and on a board at rest (what a script's wait costs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/raster.h"
#include "engine/render.h"
#include "support/board_fixture.h"
#include "ui/animation_manager.h"

namespace {

using bg::GameState;

bg::HeadlessGame& MapGame() {
  static std::unique_ptr<bg::HeadlessGame> game = [] {
    auto g = std::make_unique<bg::HeadlessGame>(bg::GameSetup{});
    g->session().StartGameScene();
    g->RunFrames(10);
    return g;
  }();
  return *game;
}

void DrawnFrames(benchmark::State& state, bool window) {
  auto& g = MapGame();
  if (bg::GameObject* menu = bg::FindPopup("CanvasGlobal", "MenuPlay")) menu->SetActive(window);
  g.RunFrames(30);  // past the window's opening
  bg::Framebuffer fb(540, 960);
  for (auto _ : state) {
    g.RunFrame();
    bg::RenderWorld(g.world(), fb);
    benchmark::DoNotOptimize(fb.px.data());
  }
}

void BM_MapFrameDrawn(benchmark::State& state) { DrawnFrames(state, false); }
BENCHMARK(BM_MapFrameDrawn);

void BM_PlayWindowFrameDrawn(benchmark::State& state) { DrawnFrames(state, true); }
BENCHMARK(BM_PlayWindowFrameDrawn);

// Preparing a level (map off, level file read, goal banner) and building its board, then back to
// the map, which tears the board down again.
void BM_MapToBuiltLevelAndBack(benchmark::State& state) {
  auto& g = MapGame();
  if (bg::GameObject* menu = bg::FindPopup("CanvasGlobal", "MenuPlay")) menu->SetActive(false);
  bg::LevelManager* lm = g.level();
  for (auto _ : state) {
    lm->gameStatus(GameState::PrepareGame);
    lm->gameStatus(GameState::WaitForPopup);
    lm->gameStatus(GameState::Map);
    g.RunFrame();  // the old board is removed at the end of the frame
  }
}
BENCHMARK(BM_MapToBuiltLevelAndBack)->Unit(benchmark::kMillisecond);

// Ten seconds of game time waited (Arg 0: on the map; Arg 1: on level 3's board at rest, which
// breathes and blinks), in game seconds per wall second.
void BM_HeadlessWait(benchmark::State& state) {
  bg::HeadlessGame g(bg::GameSetup{});
  std::string error;
  const bool started = state.range(0) == 0 ? g.OpenMap(error) : g.StartLevel(3, error);
  if (!started) {
    state.SkipWithError(error.c_str());
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    g.RunSeconds(10);
    seconds += 10;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessWait)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
