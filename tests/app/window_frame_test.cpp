// What the window shows against what the headless game draws of the same moment: a level played
// in a real SDL window (the dummy video driver on machines without a display) for half a second,
// its frames drawn in parts and sent in parts, then the window's pixels read back.
#include <gtest/gtest.h>

#ifdef BG_HAVE_SDL
#include <cstdlib>

#include "app/common/game_session.h"
#include "engine/backend.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"

namespace bg {
namespace {

TEST(WindowFrame, ShowsWhatTheHeadlessGameDrawsOfTheSameFrame) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  GameSetup setup;
  setup.seed = 5;
  GameSession session(setup);
  auto window = SdlBackend::Create(setup.screenWidth, setup.screenHeight, "Berry Grove test");
  if (!window) GTEST_SKIP() << "no window can be opened here";
  World& world = session.world();
  world.audio = &window->audio();
  session.StartGameScene();
  world.RunFrame(HeadlessBackend::kFrameTime);
  session.OpenLevelDirect(1);
  // The whole frame of each moment, drawn at the same point of the frame as the window's.
  Framebuffer whole(setup.screenWidth, setup.screenHeight);
  world.render.push_back([&] { RenderWorld(world, whole); });
  Framebuffer fb(setup.screenWidth, setup.screenHeight);
  const long frames = RunLoop(world, *window, fb, world.time.time + 0.5);
  world.render.clear();
  world.audio = nullptr;
  ASSERT_GE(frames, 5);  // a frame stands for at most 0.1 s of game time, however slow the machine
  const Image shown = window->WindowPixels(), expected = whole.ToImage();
  ASSERT_EQ(shown.width, expected.width);
  ASSERT_EQ(shown.height, expected.height);
  long off = 0;
  int worst = 0;
  for (size_t i = 0; i < shown.pixels.size(); ++i) {
    const Rgba8 a = shown.pixels[i], b = expected.pixels[i];
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    worst = std::max(worst, d);
    off += d > 2;
  }
  EXPECT_LE(worst, 8);
  EXPECT_LE(off, static_cast<long>(shown.pixels.size() / 1000)) << "pixels more than 2 levels apart";
}

}  // namespace
}  // namespace bg
#endif
