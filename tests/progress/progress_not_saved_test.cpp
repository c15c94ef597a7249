// A disk that stops taking writes while the player plays: the game goes on, tells the player
// once, keeps the progress in memory and writes it all once the disk takes writes again.
#include <gtest/gtest.h>

#include <string>

#include "app/common/game_session.h"
#include "engine/input.h"
#include "engine/log.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "support/board_fixture.h"
#include "support/failing_disk.h"
#include "ui/animation_manager.h"

namespace bg::testing {
namespace {

bool NoticeShown() {
  GameObject* g = FindPopup("CanvasGlobal", "ProgressNotSaved");
  return g && g->activeInHierarchy();
}

TEST(ProgressNotSaved, TheGameTellsThePlayerOnceAndSavesEverythingWhenItCan) {
  TempDir data("bg_not_saved");
  data.UseAsDataPath();
  FailingDisk disk;
  const std::string file = data.Path("prefs.db");
  LogCapture log;
  {
    GameSetup setup;
    setup.prefsPath = file;
    HeadlessGame game(setup);
    std::string error;
    ASSERT_TRUE(game.OpenMap(error)) << error;
    EXPECT_FALSE(NoticeShown());

    // The disk fills up; the player starts level 1 (spending a life) and wins it.
    disk.Fail(true);
    ASSERT_TRUE(game.StartLevel(1, error)) << error;
    EXPECT_TRUE(PlayerPrefs::Store()->SaveFailing());
    game.RunFrame();
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(InitScript::Lifes, 4);

    LevelManager* lm = game.level();
    game.PressKey(KeyCode::W);
    int shown = 1;
    bool wasShown = true;
    for (int i = 0; i < 120 * 60 && lm->gameStatus() != GameState::Win; ++i) {
      game.RunFrame();
      shown += NoticeShown() && !wasShown;
      wasShown = NoticeShown();
    }
    ASSERT_EQ(lm->gameStatus(), GameState::Win) << "the level plays on to its end";
    EXPECT_EQ(shown, 1) << "told once, not at every save";
    EXPECT_FALSE(NoticeShown()) << "the notice goes after a while";
    const int score = LevelManager::Score;
    EXPECT_GT(score, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Score1"), score) << "the result is held in memory";
    EXPECT_EQ(InitScript::Lifes, 5);
    {
      auto onDisk = PreferencesStore::OpenFile(file);
      EXPECT_EQ(onDisk->GetInt("Score1"), 0);
      EXPECT_EQ(onDisk->GetInt("Lifes"), 5) << "the life spent never reached the disk";
    }

    // The disk takes writes again: within a few seconds everything is written, unasked.
    disk.Fail(false);
    game.RunSeconds(6);
    EXPECT_FALSE(PlayerPrefs::Store()->SaveFailing());
    EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());
    EXPECT_FALSE(NoticeShown());
    auto onDisk = PreferencesStore::OpenFile(file);
    EXPECT_EQ(onDisk->GetInt("Score1"), score);
    EXPECT_EQ(onDisk->GetInt("Level.001.StarsCount"), lm->stars);
  }
  int warnings = 0;
  for (const auto& l : log.lines()) warnings += l.text.find("the progress could not be saved") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace bg::testing
