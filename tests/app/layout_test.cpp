// Every screen and window of the game in every shipped language: no text runs into another
// element that is not its background, and none leaves the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "app/common/layout.h"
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

}  // namespace
}  // namespace bg
