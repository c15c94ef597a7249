// One headless frame of a level with a full 9 x 9 board at rest, with and without drawing.
#include <benchmark/benchmark.h>

#include "support/board_fixture.h"
#include "engine/raster.h"
#include "engine/render.h"

namespace {

bg::testing::BoardFixture& Fixture() {
  static bg::testing::BoardFixture f(bg::testing::PlainLevel(9, 9, 5));
  return f;
}

void BM_HeadlessFrame(benchmark::State& state) {
  auto& f = Fixture();
  for (auto _ : state) f.game().RunFrame();
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(bg::HeadlessBackend::kFrameTime * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame);

void BM_HeadlessFrameDrawn(benchmark::State& state) {
  auto& f = Fixture();
  bg::Framebuffer fb(540, 960);
  for (auto _ : state) {
    f.game().RunFrame();
    bg::RenderWorld(f.world(), fb);
    benchmark::DoNotOptimize(fb.px.data());
  }
}
BENCHMARK(BM_HeadlessFrameDrawn);

}  // namespace

BENCHMARK_MAIN();
