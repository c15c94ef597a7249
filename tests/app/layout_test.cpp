// Every screen and window of the game in every shipped language: no text runs into another
// element that is not its background, and none leaves the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "app/common/layout.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "localisation/languages.h"
#include "localisation/localisation.h"
#include "support/log_lines.h"

namespace bg {
namespace {

std::vector<LayoutProblem> ProblemsOf(HeadlessGame& game) {
  return FindLayoutProblems(CollectLayout(game.world()), game.world().screenWidth, game.world().screenHeight);
}

TEST(Layout, EveryScreenIsLegibleInEveryLanguage) {
  LogCapture quiet;
  for (const char* language : {"English", "German", "Russian", "Spanish"}) {
    for (const std::string& screen : LayoutScreens()) {
      SCOPED_TRACE(std::string(language) + " " + screen);
      // The strings are read once a run: each game reads its language afresh.
      Localisation::ResetForTests();
      GameSetup setup;
      setup.language = language;
      HeadlessGame game(setup);
      std::string error;
      ASSERT_TRUE(OpenLayoutScreen(game, screen, error)) << error;
      ASSERT_STREQ(ToString(Localisation::CurrentLanguage()), language);
      const std::vector<LayoutElement> elements = CollectLayout(game.world());
      EXPECT_GT(elements.size(), 2u);
      for (const LayoutProblem& p : ProblemsOf(game)) ADD_FAILURE() << p.text << ": " << p.what << " " << p.other;
    }
  }
  Localisation::ResetForTests();
}

// A text moved onto a neighbour, and one moved off the frame, are found; its own button is not.
TEST(Layout, AMisplacedTextIsFound) {
  LogCapture quiet;
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(OpenLayoutScreen(game, "menu/Settings", error)) << error;
  EXPECT_TRUE(ProblemsOf(game).empty());

  GameObject* music = FindObject("CanvasGlobal/Settings/Image/MusicCaption");
  const GameObject* sound = FindObject("CanvasGlobal/Settings/Image/SoundCaption");
  ASSERT_TRUE(music && sound);
  const Vector3 rest = music->transform().localPosition;
  music->transform().localPosition = sound->transform().localPosition + Vector3{40, 0, 0};
  std::vector<LayoutProblem> found = ProblemsOf(game);
  ASSERT_EQ(found.size(), 1u);
  // Two texts in each other's way are one problem, named by both.
  EXPECT_EQ(found[0].text + " " + found[0].other,
            "CanvasGlobal/Settings/Image/SoundCaption CanvasGlobal/Settings/Image/MusicCaption");

  music->transform().localPosition = rest + Vector3{0, 40, 0};
  found = ProblemsOf(game);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].other, "CanvasGlobal/Settings/Image/Music");

  music->transform().localPosition = rest + Vector3{600, 0, 0};
  found = ProblemsOf(game);
  ASSERT_FALSE(found.empty());
  EXPECT_NE(found[0].what.find("leaves the frame"), std::string::npos) << found[0].what;
}

// The world's interface is held too: a stone's number over another stone is found, one that the
// map has scrolled past the frame's edge is not, and neither is a stone under the map's top bar,
// which covers it there.
TEST(Layout, TheMapsStonesAndTheirNumbersAreHeld) {
  LogCapture quiet;
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(OpenLayoutScreen(game, "map/Progress", error)) << error;
  EXPECT_TRUE(ProblemsOf(game).empty());
  const std::vector<LayoutElement> elements = CollectLayout(game.world());
  auto find = [&](const std::string& path) {
    for (const LayoutElement& e : elements)
      if (e.path == path) return &e;
    return static_cast<const LayoutElement*>(nullptr);
  };
  const LayoutElement* stone = find("LevelsMap/Levels/Level8");
  const LayoutElement* number = find("LevelsMap/Levels/Level7/Label/Number");
  ASSERT_TRUE(stone && number);
  EXPECT_TRUE(stone->world && stone->kind == LayoutElement::Kind::Button);
  EXPECT_TRUE(number->world);

  GameObject* label = FindObject("LevelsMap/Levels/Level7/Label");
  ASSERT_NE(label, nullptr);
  const Vector3 rest = label->transform().localPosition;
  const Vector3 toStone = FindObject("LevelsMap/Levels/Level8")->transform().position() - label->transform().position();
  label->transform().localPosition = rest + toStone;
  std::vector<LayoutProblem> found = ProblemsOf(game);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].text, "LevelsMap/Levels/Level7/Label/Number");
  EXPECT_EQ(found[0].other, "LevelsMap/Levels/Level8");

  // Past the frame's side, and under the top bar.
  const CameraView view = ViewOf(game.world());
  const Vector2 places[] = {{-0.02f, 0.5f}, {0.5f, 0.06f}};
  for (const Vector2& at : places) {
    const Vector2 screen{at.x * view.w, at.y * view.h};
    label->transform().SetPosition({view.center.x + (screen.x - view.w * 0.5f) / view.ppu,
                                    view.center.y + (view.h * 0.5f - screen.y) / view.ppu, 0});
    EXPECT_TRUE(ProblemsOf(game).empty()) << at.x << "," << at.y;
    label->transform().localPosition = rest;
  }
}

}  // namespace
}  // namespace bg
