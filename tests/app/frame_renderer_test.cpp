// Frames drawn in parts (only what changed since the last one) against frames drawn whole, through
// a real level: the map and its play window, the board sliding in, a move resolving with falling
// pieces and bursts, and the pause window standing still.
#include <gtest/gtest.h>

#include "app/common/game_session.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {
namespace {

TEST(FrameRenderer, DrawsInPartsTheVeryPicturesOfWholeFrames) {
  GameSetup setup;
  setup.seed = 11;
  HeadlessGame game(setup);
  FrameRenderer parts;
  Framebuffer inParts(setup.screenWidth, setup.screenHeight), whole(setup.screenWidth, setup.screenHeight);
  int frames = 0, partial = 0, unchanged = 0, mismatches = 0;
  const long screen = static_cast<long>(setup.screenWidth) * setup.screenHeight;
  game.world().render.push_back([&] {
    const std::vector<ClipRect>& changed = parts.Render(game.world(), inParts);
    RenderWorld(game.world(), whole);
    ++frames;
    long area = 0;
    for (const ClipRect& r : changed) area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
    unchanged += changed.empty();
    partial += area > 0 && area < screen;
    if (inParts.px != whole.px && mismatches++ < 3) {
      size_t i = 0;
      while (inParts.px[i] == whole.px[i]) ++i;
      ADD_FAILURE() << "frame " << frames << ": pixel (" << i % setup.screenWidth << ", " << i / setup.screenWidth
                    << ") is " << std::hex << inParts.px[i] << " drawn in parts, " << whole.px[i] << " drawn whole";
    }
  });
  std::string error;
  ASSERT_TRUE(game.StartLevel(1, error)) << error;
  for (int move = 0; move < 2; ++move) {
    HintMove hint;
    HintScratch scratch;
    ASSERT_TRUE(AI::FindMove(game.level()->board, hint, scratch));
    ASSERT_TRUE(hint.moving && hint.moving->square);
    game.DragPiece(*hint.moving->square, Vector2(hint.direction.x, hint.direction.y));
    game.Settle(30);
  }
  game.PressKey(KeyCode::Escape);
  game.RunSeconds(1);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(frames, 100);
  EXPECT_GT(partial, frames / 4) << "most frames of play change only part of the screen";
  EXPECT_GT(unchanged, 10) << "a paused game stands still";
}

}  // namespace
}  // namespace bg
