// A disk that stops taking writes while the player plays, or from the start, and a preferences file
// taken away while the game runs: the game goes on, tells the player once, keeps the progress in
// memory and writes it all once the disk takes writes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

// Wins the level in play (the developer key) and counts the times the notice came up meanwhile;
// the level's score is left in LevelManager::Score.
int WinTheLevel(HeadlessGame& game) {
  LevelManager* lm = game.level();
  game.PressKey(KeyCode::W);
  int shown = 0;
  bool wasShown = NoticeShown();
  for (int i = 0; i < 120 * 60 && lm->gameStatus() != GameState::Win; ++i) {
    shown += NoticeShown() && !wasShown;
    wasShown = NoticeShown();
    game.RunFrame();
  }
  EXPECT_EQ(lm->gameStatus(), GameState::Win) << "the level plays on to its end";
  return shown;
}

int OnDisk(const std::string& file, const std::string& key) { return PreferencesStore::OpenFile(file)->GetInt(key); }

// The game, on a disk that can fail, with its preferences in a folder of the test's own.
class ProgressNotSaved : public ::testing::Test {
 protected:
  ProgressNotSaved() { data_.UseAsDataPath(); }

  HeadlessGame& StartOnTheMap() {
    GameSetup setup;
    setup.prefsPath = file_;
    game_.emplace(setup);
    std::string error;
    EXPECT_TRUE(game_->OpenMap(error)) << error;
    return *game_;
  }
  int Warnings() const {
    int warnings = 0;
    for (const auto& l : log_.lines()) warnings += l.text.find("the progress could not be saved") != std::string::npos;
    return warnings;
  }

  TempDir data_{"bg_not_saved"};
  FailingDisk disk_;
  const std::string file_ = data_.Path("prefs.db");
  LogCapture log_;
  std::optional<HeadlessGame> game_;  // goes before the disk it stands on
};

TEST_F(ProgressNotSaved, TheGameTellsThePlayerOnceAndSavesEverythingWhenItCan) {
  HeadlessGame& game = StartOnTheMap();
  EXPECT_FALSE(NoticeShown());

  // The disk fills up; the player starts level 1 (spending a life) and wins it.
  disk_.Fail(true);
  std::string error;
  ASSERT_TRUE(game.StartLevel(1, error)) << error;
  EXPECT_TRUE(PlayerPrefs::Store()->SaveFailing());
  game.RunFrame();
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(InitScript::Lifes, 4);

  LevelManager* lm = game.level();
  EXPECT_EQ(WinTheLevel(game), 0) << "told once, not at every save";
  EXPECT_FALSE(NoticeShown()) << "the notice goes after a while";
  const int score = LevelManager::Score;
  EXPECT_GT(score, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Score1"), score) << "the result is held in memory";
  EXPECT_EQ(InitScript::Lifes, 5);
  EXPECT_EQ(OnDisk(file_, "Score1"), 0);
  EXPECT_EQ(OnDisk(file_, "Lifes"), 5) << "the life spent never reached the disk";

  // The disk takes writes again: within a few seconds everything is written, unasked.
  disk_.Fail(false);
  game.RunSeconds(6);
  EXPECT_FALSE(PlayerPrefs::Store()->SaveFailing());
  EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(OnDisk(file_, "Score1"), score);
  EXPECT_EQ(OnDisk(file_, "Level.001.StarsCount"), lm->goals.stars);
  EXPECT_EQ(Warnings(), 1);
}

// The disk is full from the moment the game starts, so the store never made the file its own; the
// screens before the map do not tell the player again.
TEST_F(ProgressNotSaved, ADiskFullFromTheStartGetsEverythingOnceItTakesWrites) {
  disk_.Fail(true);
  HeadlessGame& game = StartOnTheMap();
  game.RunFrame();
  EXPECT_TRUE(NoticeShown());
  std::string error;
  ASSERT_TRUE(game.StartLevel(1, error)) << error;
  EXPECT_EQ(WinTheLevel(game), 0) << "said already, not again";
  const int score = LevelManager::Score;
  EXPECT_EQ(OnDisk(file_, "Lauched"), 0);

  disk_.Fail(false);
  game.RunSeconds(6);
  EXPECT_FALSE(PlayerPrefs::Store()->SaveFailing());
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(OnDisk(file_, "Lauched"), 1);
  EXPECT_EQ(OnDisk(file_, "Gems"), InitScript::Gems);
  EXPECT_EQ(OnDisk(file_, "Score1"), score);
  EXPECT_EQ(OnDisk(file_, "Level.001.StarsCount"), game.level()->goals.stars);
  EXPECT_EQ(Warnings(), 1);
}

// The preferences file taken away while the game runs: removed between two saves it comes back
// whole within seconds, unasked and with nothing to tell; with a folder in its place the player is
// told once, plays on, and everything goes into a fresh file once the folder is gone.
TEST_F(ProgressNotSaved, AFileTakenAwayWhileThePlayerPlaysIsWrittenAgainWhole) {
  const auto removeFile = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  };
  HeadlessGame& game = StartOnTheMap();
  game.RunSeconds(1);
  ASSERT_EQ(OnDisk(file_, "Lauched"), 1);

  removeFile();
  game.RunSeconds(3);
  EXPECT_TRUE(std::filesystem::is_regular_file(file_));
  EXPECT_EQ(OnDisk(file_, "Lauched"), 1);
  EXPECT_EQ(OnDisk(file_, "Gems"), InitScript::Gems);
  EXPECT_FALSE(NoticeShown());

  removeFile();
  std::filesystem::create_directory(file_);
  std::string error;
  ASSERT_TRUE(game.StartLevel(1, error)) << error;
  game.RunFrame();
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(WinTheLevel(game), 0) << "told once, when the start of the level could not be saved";
  const int score = LevelManager::Score;
  EXPECT_TRUE(std::filesystem::is_directory(file_));

  std::filesystem::remove(file_);
  game.RunSeconds(6);
  EXPECT_FALSE(PlayerPrefs::Store()->SaveFailing());
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(OnDisk(file_, "Lauched"), 1);
  EXPECT_EQ(OnDisk(file_, "Score1"), score);
  EXPECT_EQ(OnDisk(file_, "Lifes"), InitScript::Lifes);
  EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace bg::testing
