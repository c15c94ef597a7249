// The game in a real window (the X display given by DISPLAY, else SDL's dummy video driver): a
// frame of level 1 at rest and of the level with its pause window open, each its update, drawing
// and presenting as the game's loop does them; and the start, from nothing to the first frame on
// the screen. The window opens its sound after the first frame, as the game does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/common/game_session.h"
#include "engine/frame_stats.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "ui/animation_manager.h"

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

  // What the window shows once open.
  enum class Screen { Level, Startup, Menu, Map, Shop };

  bool Open(Screen screen = Screen::Level) {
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
    if (screen == Screen::Startup || screen == Screen::Menu) {
      // The policy was accepted at an earlier start, so the consent screen passes on to the
      // splash and the splash to the main menu.
      if (screen == Screen::Menu) bg::PlayerPrefs::SetInt("Accepted", 1);
      session->StartAtConsent();
      return true;
    }
    session->StartGameScene();
    w.RunFrame(bg::HeadlessBackend::kFrameTime);
    if (screen == Screen::Level) session->OpenLevelDirect(1);
    if (screen == Screen::Shop) bg::ShowPopup("LiveShop");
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

// The largest the game gets, in resident memory, on the way to one screen and on it for a few
// seconds, the sound device open and its tune playing: each screen in a process of its own, as
// the figure is the process's peak. Registered first, so no window is open yet when they fork.
void BM_WindowPeakMemory(benchmark::State& state) {
  const auto screen = static_cast<WindowGame::Screen>(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      double mb = -1;
      {
        WindowGame g;
        if (g.Open(screen)) {
          bg::FrameStats stats;
          const auto t0 = std::chrono::steady_clock::now();
          // Five seconds of game time, and at least two of real time for the device to open.
          for (int i = 0; i < 300 || std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2); ++i) {
            g.Frame(stats);
            if (i >= 300) usleep(10000);
          }
          mb = PeakRssMb();
        }
      }
      const ssize_t wrote = write(fds[1], &mb, sizeof mb);
      _exit(wrote == sizeof mb ? 0 : 1);
    }
    close(fds[1]);
    double mb = -1;
    const ssize_t got = read(fds[0], &mb, sizeof mb);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof mb || mb < 0) {
      state.SkipWithError("no window can be opened");
      return;
    }
    peak = std::max(peak, mb);
  }
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_WindowPeakMemory)
    ->ArgName("screen")
    ->Arg(static_cast<int>(WindowGame::Screen::Startup))
    ->Arg(static_cast<int>(WindowGame::Screen::Menu))
    ->Arg(static_cast<int>(WindowGame::Screen::Map))
    ->Arg(static_cast<int>(WindowGame::Screen::Level))
    ->Arg(static_cast<int>(WindowGame::Screen::Shop))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
