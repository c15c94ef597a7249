// A press that leads on answers on the screen at once: the frame drawn after the finger lifts
// already differs from the one before it came down, also where what the press leads to takes a
// while (the second before the splash, the interstitial between levels, the goal banner).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "services/ads/house_ads.h"
#include "support/flow_game.h"
#include "support/hud_helpers.h"
#include "support/map_helpers.h"

namespace bg::testing {
namespace {

// The pixels that change on their own before the press (a turning coin, a bobbing logo): what
// the press does must show elsewhere.
std::vector<bool> MovingPixels(HeadlessGame& game, double seconds = 1.5) {
  Image last = game.Frame();
  std::vector<bool> moving(last.pixels.size(), false);
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    game.RunFrame();
    Image now = game.Frame();
    for (size_t p = 0; p < now.pixels.size(); ++p)
      if (!(now.pixels[p] == last.pixels[p])) moving[p] = true;
    last = std::move(now);
  }
  return moving;
}

// A finger lifts off `button` after a frame on it. Returns the frames from the lift to the first
// one that differs from the frame before the touch where the screen stood still (the squeeze under
// the finger is gone again once it lifts, so only what the press does counts), or -1 when none
// did within `limit`.
int FramesUntilTheScreenAnswers(HeadlessGame& game, GameObject* button, int limit = 240) {
  const std::vector<bool> moving = MovingPixels(game);
  UIRect r{};
  if (!button || !ComputeUIRect(game.world(), button, r)) return -2;
  const Vector2 at{(r.x0 + r.x1) / 2, static_cast<float>(game.world().screenHeight) - (r.y0 + r.y1) / 2};
  const Image before = game.Frame();
  game.world().input.Press(at);
  game.RunFrame();
  game.world().input.Release(at);
  for (int frame = 1; frame <= limit; ++frame) {
    game.RunFrame();
    const Image now = game.Frame();
    int changed = 0;
    for (size_t p = 0; p < now.pixels.size(); ++p)
      if (!moving[p] && !(now.pixels[p] == before.pixels[p])) ++changed;
    // A few pixels are a glint; an answer the player sees is a window's worth.
    if (changed > 2000) return frame;
  }
  return -1;
}

struct Press {
  const char* what;
  std::function<GameObject*(HeadlessGame&)> reach;  // brings the game to the press, returns its button
};

// The completion window of level 1, its stars and score counted up.
GameObject* CompletionButton(HeadlessGame& game, const char* button) {
  std::string error;
  if (!game.StartLevel(1, error)) return nullptr;
  game.PressKey(KeyCode::W);
  if (!RunUntil(
          game, [&] { return Shown(Window(game.world(), "MenuComplete")); }, 60))
    return nullptr;
  return FindDescendant(Window(game.world(), "MenuComplete"), button);
}

GameObject* FailedWindowButton(HeadlessGame& game) {
  std::string error;
  if (!game.StartLevel(1, error)) return nullptr;
  if (!TapUI(game, FindUI(game.world(), "Canvas", "Pause"))) return nullptr;
  game.RunSeconds(1);
  if (!TapUI(game, FindDescendant(Window(game.world(), "MenuPause"), "BackToMap"))) return nullptr;
  if (!RunUntil(
          game, [&] { return Shown(Window(game.world(), "MenuFailed")); }, 10))
    return nullptr;
  // Online, the first loss of a run brings an interstitial over the window: the player closes it.
  if (RunUntil(
          game, [] { return ShowingHouseAd() != nullptr; }, 4))
    ShowingHouseAd()->CloseNow();
  return FindDescendant(Window(game.world(), "MenuFailed"), "BackToMap");
}

TEST(PressAnswer, EveryPressThatLeadsOnChangesTheScreenWithinAFewFrames) {
  const Press presses[] = {
      {"Accept on the consent screen",
       [](HeadlessGame& game) {
         game.OpenStart();
         return FindUI(game.world(), "CanvasGlobal", "Accept");
       }},
      {"Play on the main menu",
       [](HeadlessGame& game) -> GameObject* {
         game.OpenStart();
         if (!TapUI(game, FindUI(game.world(), "CanvasGlobal", "Accept"))) return nullptr;
         if (!RunUntil(
                 game, [&] { return game.world().activeSceneName() == "mainmenu"; }, 10))
           return nullptr;
         game.RunFrame();
         return FindUI(game.world(), "Canvas", "Play");
       }},
      {"Play in the play window",
       [](HeadlessGame& game) -> GameObject* {
         if (!ChooseLevel(game, 1)) return nullptr;
         return FindDescendant(Window(game.world(), "MenuPlay"), "Play");
       }},
      {"Next in the completion window", [](HeadlessGame& game) { return CompletionButton(game, "Next"); }},
      {"Retry in the completion window", [](HeadlessGame& game) { return CompletionButton(game, "Retry"); }},
      {"Back to map in the pause window",
       [](HeadlessGame& game) -> GameObject* {
         std::string error;
         if (!game.StartLevel(1, error)) return nullptr;
         if (!TapUI(game, FindUI(game.world(), "Canvas", "Pause"))) return nullptr;
         return FindDescendant(Window(game.world(), "MenuPause"), "BackToMap");
       }},
      {"Back to map in the failed window", FailedWindowButton},
  };
  for (const bool online : {false, true}) {
    for (const Press& press : presses) {
      SCOPED_TRACE(std::string(press.what) + (online ? ", online" : ", offline"));
      GameSetup setup;
      setup.network = online;
      if (online) setup.ads = AdsMode::Fill;  // online, the game waits for its interstitials
      FlowGame f({}, setup);
      HeadlessGame& game = f.game();
      GameObject* button = press.reach(game);
      ASSERT_TRUE(button);
      game.RunSeconds(3);  // the window has opened, its stars and score are counted
      const int frames = FramesUntilTheScreenAnswers(game, button);
      std::printf("%-40s %-8s %d\n", press.what, online ? "online" : "offline", frames);
      EXPECT_GE(frames, 1);
      EXPECT_LE(frames, 2);
    }
  }
}

}  // namespace
}  // namespace bg::testing
