// One headless frame of a level with a full 9 x 9 board at rest: without drawing, drawn whole (the
// way every frame was drawn before frames were drawn in parts) and drawn in parts (what the window
// does now: only the tiles whose content changed), with the allocations each frame makes. Then the
// frames that cost the most to draw: the pause window scaling and fading in and out over and over,
// and a board of dimmed pieces; and the rasteriser's own steps for tinted, rotated and scaled
// pictures.
#include <benchmark/benchmark.h>

#include "art/sprites.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/sprite_renderer.h"
#include "game/board/square.h"
#include "support/board_fixture.h"
#include "support/counting_new.h"
#include "ui/animation_manager.h"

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

// Frames of the pause window opening (scaled and faded in over 0.3 s) and closing by its "Resume"
// button (0.18 s), one after the other, drawn in parts as the window draws them. Every frame of
// the animation draws the window at a new size and a new alpha.
void BM_PauseWindowOpenAndCloseDrawnInParts(benchmark::State& state) {
  bg::testing::BoardFixture f(bg::testing::PlainLevel(9, 9, 5));
  bg::Framebuffer fb(540, 960);
  bg::FrameRenderer renderer;
  long pixels = 0, frames = 0;
  f.world().render.push_back([&] {
    for (const bg::ClipRect& r : renderer.Render(f.world(), fb))
      pixels += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
    ++frames;
    benchmark::DoNotOptimize(fb.px.data());
  });
  const bg::GameObject* resume = bg::FindPopup("CanvasGlobal", "MenuPause")->Find("Image/Resume");
  int step = 0;
  // 24 frames open (the opening and a little standing), then the press on "Resume" (two frames)
  // and the closing.
  auto next = [&] {
    if (step % 44 == 0)
      f.game().PressKey(bg::KeyCode::Escape);
    else if (step % 44 == 24)
      f.game().Click(*resume);
    else
      f.game().RunFrame();
    ++step;
  };
  for (int i = 0; i < 88; ++i) next();
  pixels = frames = 0;
  for (auto _ : state) next();
  f.world().render.clear();
  state.counters["frames_per_iteration"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["redrawn_px_per_frame"] = static_cast<double>(pixels) / static_cast<double>(std::max(1L, frames));
}
BENCHMARK(BM_PauseWindowOpenAndCloseDrawnInParts);

// A board at rest whose pieces are all dimmed (as pieces a move cannot reach are), drawn whole.
void BM_DimmedBoardFrameDrawn(benchmark::State& state) {
  bg::testing::BoardFixture f(bg::testing::PlainLevel(9, 9, 5));
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 9; ++r)
      if (bg::Item* it = f.ItemAt(c, r))
        for (bg::SpriteRenderer* sr : it->gameObject()->GetComponentsInChildren<bg::SpriteRenderer>())
          sr->color = bg::Color(0.55f, 0.55f, 0.6f, 0.9f);
  bg::Framebuffer fb(540, 960);
  for (int i = 0; i < 60; ++i) {
    f.game().RunFrame();
    bg::RenderWorld(f.world(), fb);
  }
  for (auto _ : state) {
    bg::RenderWorld(f.world(), fb);
    benchmark::DoNotOptimize(fb.px.data());
  }
}
BENCHMARK(BM_DimmedBoardFrameDrawn);

// The rasteriser alone: a piece picture drawn 60 times per frame, spread over the screen (some cut
// by its edges), in the ways the general path draws it.
enum class Way { kTinted, kRotated, kRotatedTinted, kScaledFaded };

void DrawPieces(benchmark::State& state, Way way) {
  const std::shared_ptr<const bg::Image> img = bg::Art::PieceSprite(2)->image();
  bg::Framebuffer fb(540, 960);
  float t = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) {
      const float x = -30.0f + static_cast<float>((i * 97) % 560), y = -30.0f + static_cast<float>((i * 151) % 980);
      // Sizes and angles move on every frame, as an animation does, so no resampled copy is reused.
      const float size = 64.0f + 24.0f * std::sin(t + static_cast<float>(i));
      const float k = size / static_cast<float>(img->width);
      const float angle = way == Way::kTinted || way == Way::kScaledFaded ? 0.0f
                                                                          : 0.4f * t + 0.37f * static_cast<float>(i);
      const bg::Color tint = way == Way::kRotated       ? bg::Color(1, 1, 1, 1)
                             : way == Way::kScaledFaded ? bg::Color(1, 1, 1, 0.5f + 0.4f * std::sin(t))
                                                        : bg::Color(0.55f, 0.6f, 0.9f, 1);
      const float kk = way == Way::kTinted ? 0.8f : k;
      const bg::Vector2 aU{kk * std::cos(angle), kk * std::sin(angle)}, aV{-kk * std::sin(angle), kk * std::cos(angle)};
      bg::Quad q;
      q.axisU = aU;
      q.axisV = aV;
      q.origin = bg::Vector2{x, y} - aU * (img->width / 2.0f) - aV * (img->height / 2.0f);
      fb.Draw(img, q, tint, 0, 0, static_cast<float>(img->width), static_cast<float>(img->height));
    }
    t += 0.05f;
    benchmark::DoNotOptimize(fb.px.data());
  }
}
void BM_DrawPiecesTinted(benchmark::State& state) { DrawPieces(state, Way::kTinted); }
BENCHMARK(BM_DrawPiecesTinted);
void BM_DrawPiecesRotated(benchmark::State& state) { DrawPieces(state, Way::kRotated); }
BENCHMARK(BM_DrawPiecesRotated);
void BM_DrawPiecesRotatedTinted(benchmark::State& state) { DrawPieces(state, Way::kRotatedTinted); }
BENCHMARK(BM_DrawPiecesRotatedTinted);
void BM_DrawPiecesScaledFaded(benchmark::State& state) { DrawPieces(state, Way::kScaledFaded); }
BENCHMARK(BM_DrawPiecesScaledFaded);

}  // namespace

BENCHMARK_MAIN();
