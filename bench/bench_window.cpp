// The game in a real window (the X display given by DISPLAY, else SDL's dummy video driver): a
// frame of level 1 at rest and of the level with its pause window open, each its update, drawing
// and presenting as the game's loop does them; and the start, from nothing to the first frame on
// the screen. The window opens its sound after the first frame, as the game does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/common/game_session.h"
#include "engine/frame_stats.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"
#include "game/level/level_manager.h"

namespace {

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Environment() {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
}

struct WindowGame {
  std::unique_ptr<bg::GameSession> session;
  std::unique_ptr<bg::SdlBackend> window;
  bg::Framebuffer fb{540, 960};
  bg::FrameRenderer renderer;
  const std::vector<bg::ClipRect>* changed = nullptr;
  double drawSeconds = 0;

  bool Open() {
    Environment();
    session = std::make_unique<bg::GameSession>(bg::GameSetup{});
    window = bg::SdlBackend::Create(540, 960, "Berry Grove bench");
    if (!window) return false;
    bg::World& w = session->world();
    w.audio = &window->audio();
    w.render.push_back([this] {
      const auto t0 = std::chrono::steady_clock::now();
      changed = &renderer.Render(session->world(), fb);
      drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    session->StartGameScene();
    w.RunFrame(bg::HeadlessBackend::kFrameTime);
    session->OpenLevelDirect(1);
    return true;
  }
  // One frame as the game's loop makes it (without the wait for the next frame's time).
  void Frame(bg::FrameStats& stats) {
    const auto t0 = std::chrono::steady_clock::now();
    window->PumpEvents(session->world());
    session->world().RunFrame(bg::HeadlessBackend::kFrameTime);
    const auto t1 = std::chrono::steady_clock::now();
    window->Present(fb, *changed);
    const auto t2 = std::chrono::steady_clock::now();
    stats.Add(std::chrono::duration<double>(t1 - t0).count() - drawSeconds, drawSeconds,
              std::chrono::duration<double>(t2 - t1).count());
  }
  ~WindowGame() {
    if (session) {
      session->world().render.clear();
      session->world().audio = nullptr;
    }
    session.reset();
    window.reset();
  }
};

void Report(benchmark::State& state, const bg::FrameStats& stats) {
  const auto f = stats.Of(bg::FrameStats::kFrame);
  state.counters["frame_median_ms"] = f.median;
  state.counters["frame_p99_ms"] = f.p99;
  state.counters["draw_median_ms"] = stats.Of(bg::FrameStats::kDraw).median;
  state.counters["present_median_ms"] = stats.Of(bg::FrameStats::kPresent).median;
  state.counters["peak_rss_MB"] = PeakRssMb();
}

void WindowFrames(benchmark::State& state, bool paused) {
  WindowGame g;
  if (!g.Open()) {
    state.SkipWithError("no window can be opened");
    return;
  }
  bg::FrameStats warm, stats;
  for (int i = 0; i < 180; ++i) g.Frame(warm);  // the board slides in and comes to rest
  if (paused) {
    g.session->world().input.KeyPress(bg::KeyCode::Escape);
    for (int i = 0; i < 60; ++i) g.Frame(warm);  // the pause window scales in
  }
  for (auto _ : state) g.Frame(stats);
  Report(state, stats);
}

void BM_WindowFrameLevelAtRest(benchmark::State& state) { WindowFrames(state, false); }
BENCHMARK(BM_WindowFrameLevelAtRest)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_WindowFramePauseWindowOpen(benchmark::State& state) { WindowFrames(state, true); }
BENCHMARK(BM_WindowFramePauseWindowOpen)->Iterations(600)->Unit(benchmark::kMillisecond);

// From nothing to the first frame on the screen: the game's objects, the window and a first frame
// drawn and shown (the sound device opens after it).
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    WindowGame g;
    if (!g.Open()) {
      state.SkipWithError("no window can be opened");
      return;
    }
    bg::FrameStats stats;
    g.Frame(stats);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
