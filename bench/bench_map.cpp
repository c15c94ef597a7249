// The level map while a finger scrolls it: a whole frame with drawing (the grove's tiles, the 40
// stones with their labels and goal icons, the signs, the character and the bar), and the frame's
// work without drawing (the camera following the finger, the map's touch routing, every other
// component of the scene).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/common/game_session.h"
#include "engine/raster.h"
#include "engine/render.h"

namespace {

bg::HeadlessGame& ScrollingMap() {
  static std::unique_ptr<bg::HeadlessGame> game = [] {
    auto g = std::make_unique<bg::HeadlessGame>(bg::GameSetup{});
    g->session().StartGameScene();
    g->RunFrames(10);
    bg::Framebuffer fb(540, 960);
    bg::RenderWorld(g->world(), fb);  // the grove is painted the first time it is drawn
    g->world().input.Press({270, 300});
    g->RunFrame();
    return g;
  }();
  return *game;
}

// One frame of a finger moving 12 pixels, up the screen for a while and back down.
void FingerStep(bg::HeadlessGame& g) {
  static int frame = 0;
  const float y = 300 + 12.0f * static_cast<float>((frame / 50) % 2 == 0 ? frame % 50 : 50 - frame % 50);
  ++frame;
  g.world().input.SetPointer({270, y});
  g.RunFrame();
}

void BM_MapScrollFrameDrawn(benchmark::State& state) {
  auto& g = ScrollingMap();
  bg::Framebuffer fb(540, 960);
  for (auto _ : state) {
    FingerStep(g);
    bg::RenderWorld(g.world(), fb);
    benchmark::DoNotOptimize(fb.px.data());
  }
}
BENCHMARK(BM_MapScrollFrameDrawn);

void BM_MapScrollFrameWithoutDrawing(benchmark::State& state) {
  auto& g = ScrollingMap();
  for (auto _ : state) FingerStep(g);
}
BENCHMARK(BM_MapScrollFrameWithoutDrawing);

}  // namespace

BENCHMARK_MAIN();
