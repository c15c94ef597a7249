/*
 * Steps the world frame by frame against a backend until a quit request, signal, closed backend or
 * time limit ends it. Drawing happens in a callback hung on the world's render list, which leaves
 * its result in locals that the loop then presents and times. Signal handlers only set a flag,
 * read between frames.
 */
#include <signal.h>
#include <chrono>

#include "engine/backend.h"
#include "engine/frame_stats.h"
#include "engine/render.h"
#include "engine/world.h"

namespace bg {
namespace {
volatile sig_atomic_t quitSignalled = 0;

extern "C" void OnQuitSignal(int) { quitSignalled = 1; }

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

void QuitOnSignals() {
  struct sigaction sa = {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

long RunLoop(World& world, Backend& backend, Framebuffer& fb, double maxGameSeconds, FrameStats* stats) {
  world.audio = &backend.audio();
  long frames = 0;
  bool drawn = false;
  double drawSeconds = 0;
  // Frames are drawn in parts: only what changed since the last frame is drawn again.
  FrameRenderer renderer;
  const std::vector<ClipRect>* changed = nullptr;
  world.render.push_back([&] {
    drawn = false;
    if (backend.WantsFrame()) {
      const auto t0 = std::chrono::steady_clock::now();
      changed = &renderer.Render(world, fb);
      drawSeconds = Since(t0);
      drawn = true;
    }
  });
  const size_t hook = world.render.size() - 1;
  while (!world.quitRequested && !quitSignalled) {
    // The small tolerance absorbs rounding in summed frame times: a clock at 0.9999999999 already
    // meets a limit of 1, avoiding an extra frame.
    if (maxGameSeconds >= 0 && world.time.time + 1e-9 >= maxGameSeconds) break;
    // The wait for the next frame's time is the backend's pacing, not the frame's work.
    const double delta = backend.NextFrameDelta();
    const auto t0 = std::chrono::steady_clock::now();
    // Cleared each frame so that an undrawn one subtracts no stale time below.
    drawSeconds = 0;
    if (!backend.PumpEvents(world)) break;
    world.RunFrame(delta);
    const double work = Since(t0);
    double presentSeconds = 0;
    if (drawn) {
      const auto t1 = std::chrono::steady_clock::now();
      backend.Present(fb, *changed);
      presentSeconds = Since(t1);
      if (stats) stats->FirstFrameShown(std::chrono::steady_clock::now());
    }
    // Drawing ran inside the measured work, so 10 ms of work with 6 ms drawing counts as 4 ms
    // updating.
    if (stats) stats->Add(work - drawSeconds, drawSeconds, presentSeconds);
    ++frames;
  }
  // The callback captures this call's locals by reference, so it must not outlive them.
  world.render.erase(world.render.begin() + static_cast<std::ptrdiff_t>(hook));
  return frames;
}

}  // namespace bg
