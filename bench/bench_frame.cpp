// One headless frame of a level with a full 9 x 9 board at rest: without drawing, drawn whole (the
// way every frame was drawn before frames were drawn in parts) and drawn in parts (what the window
// does now: only the tiles whose content changed), with the allocations each frame makes.
#include <benchmark/benchmark.h>

#include "engine/raster.h"
#include "engine/render.h"
#include "support/board_fixture.h"
#include "support/counting_new.h"

namespace {

bg::testing::BoardFixture& Fixture() {
  static bg::testing::BoardFixture f(bg::testing::PlainLevel(9, 9, 5));
  return f;
}

template <typename Draw>
void Frames(benchmark::State& state, Draw draw) {
  auto& f = Fixture();
  for (int i = 0; i < 300; ++i) {  // warm: pictures painted and resampled, layouts made
    f.game().RunFrame();
    draw();
  }
  const long before = bg::testing::allocationCount;
  for (auto _ : state) {
    f.game().RunFrame();
    draw();
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bg::testing::allocationCount - before),
                                                          benchmark::Counter::kAvgIterations);
}

void BM_HeadlessFrame(benchmark::State& state) {
  Frames(state, [] {});
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(bg::HeadlessBackend::kFrameTime * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame);

void BM_HeadlessFrameDrawn(benchmark::State& state) {
  bg::Framebuffer fb(540, 960);
  Frames(state, [&] {
    bg::RenderWorld(Fixture().world(), fb);
    benchmark::DoNotOptimize(fb.px.data());
  });
}
BENCHMARK(BM_HeadlessFrameDrawn);

void BM_HeadlessFrameDrawnInParts(benchmark::State& state) {
  bg::Framebuffer fb(540, 960);
  bg::FrameRenderer renderer;
  long pixels = 0;
  Frames(state, [&] {
    for (const bg::ClipRect& r : renderer.Render(Fixture().world(), fb))
      pixels += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
    benchmark::DoNotOptimize(fb.px.data());
  });
  state.counters["redrawn_px_per_frame"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessFrameDrawnInParts);

}  // namespace

BENCHMARK_MAIN();
