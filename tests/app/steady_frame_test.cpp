// A board at rest, frame after frame, with and without drawing: once its caches are warm, a steady
// frame makes no allocation at all (allocations are counted by replacing operator new here). The
// only frames allowed one are the few where the game itself starts something (a piece's blink,
// the hint search) or a picture is resampled to a new size the first time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "app/common/game_session.h"
#include "art/sprites.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "game/level/level_manager.h"

// The replaced operators pair malloc with free; the compiler cannot see that they replace the
// library's pair everywhere in this program.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace bg {
namespace {

// How many of `frames` frames made an allocation.
int FramesThatAllocate(HeadlessGame& game, int frames, const std::function<void()>& perFrame = {}) {
  int allocating = 0;
  for (int i = 0; i < frames; ++i) {
    g_allocations = 0;
    g_counting = true;
    game.RunFrame();
    if (perFrame) perFrame();
    g_counting = false;
    allocating += g_allocations > 0;
  }
  return allocating;
}

TEST(SteadyFrame, ABoardAtRestAllocatesNothing) {
  GameSetup setup;
  setup.seed = 3;
  HeadlessGame game(setup);
  std::string error;
  ASSERT_TRUE(game.StartLevel(1, error)) << error;
  game.RunSeconds(3);             // the hint, the breathing and the blinks are all under way
  FramesThatAllocate(game, 600);  // each routine's size has had a block back in the pool
  ASSERT_TRUE(game.ReadyForMove());
  EXPECT_LE(FramesThatAllocate(game, 300), 6);

  for (int c = 0; c < Art::kPieceColors; ++c)
    for (int frame = 1; frame <= 4; ++frame) MipsOf(Art::PieceBlinkFrame(c, frame)->image());
  FrameRenderer renderer;
  Framebuffer fb(setup.screenWidth, setup.screenHeight);
  auto draw = [&] { renderer.Render(game.world(), fb); };
  FramesThatAllocate(game, 600, draw);  // pictures resampled to their sizes, layouts of the labels
  // A breathing piece now and then reaches a size it was never drawn at, and that picture is
  // resampled (once) in its frame.
  EXPECT_LE(FramesThatAllocate(game, 300, draw), 24);
}

}  // namespace
}  // namespace bg
