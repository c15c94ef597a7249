// A board at rest, frame after frame, with and without drawing: once its caches are warm, a steady
// frame makes no allocation at all (allocations are counted by replacing operator new here). The
// only frames allowed one are the few where the game itself starts something (a piece's blink,
// the hint search) or a picture is resampled to a new size the first time.
#include <gtest/gtest.h>

#include <functional>

#include "app/common/game_session.h"
#include "art/sprites.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "game/level/level_manager.h"
#include "support/counting_new.h"

namespace bg {
namespace {

// How many of `frames` frames made an allocation.
int FramesThatAllocate(HeadlessGame& game, int frames, const std::function<void()>& perFrame = {}) {
  int allocating = 0;
  for (int i = 0; i < frames; ++i) {
    testing::allocationCount = 0;
    testing::countingAllocations = true;
    game.RunFrame();
    if (perFrame) perFrame();
    testing::countingAllocations = false;
    allocating += testing::allocationCount > 0;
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
