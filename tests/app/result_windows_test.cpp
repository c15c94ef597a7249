// The windows at the end of a level: the completion window's Retry plays the level again for a
// life and says "New best!" when the best score rose; the failed window of a score level names its
// goal once; the play window names the goal of the level chosen on the map.
#include <gtest/gtest.h>

#include <string>

#include "app/common/game_session.h"
#include "app/common/layout.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"

namespace bg {
namespace {

GameObject* Global(const std::string& path) {
  GameObject* layer = FindObject("CanvasGlobal");
  return layer ? layer->Find(path) : nullptr;
}
bool Shown(const std::string& path) {
  const GameObject* g = Global(path);
  return g && g->activeInHierarchy();
}

// Wins the level in play with the developer key, the bonus tapped away, and lets the completion
// window count its score up.
void WinNow(HeadlessGame& game) {
  LevelManager* lm = game.level();
  game.PressKey(KeyCode::W);
  game.RunSeconds(1.2);
  game.Tap(lm->GetSquare(lm->level.maxCols / 2, lm->level.maxRows / 2, true)->transform().position());
  game.RunSeconds(3);
  ASSERT_EQ(lm->gameStatus(), GameState::Win);
}

TEST(CompletionWindow, RetryPlaysTheLevelAgainForALifeAndNewBestShowsWhenTheBestRose) {
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(game.StartLevel(3, error)) << error;
  LevelManager* lm = game.level();
  PlayerPrefs::SetInt("Score3", 100);
  WinNow(game);
  ASSERT_TRUE(Shown("MenuComplete"));
  EXPECT_GT(LevelManager::Score, 100);
  EXPECT_TRUE(Shown("MenuComplete/Image/NewBest"));
  const int lives = InitScript::Lifes;

  ASSERT_TRUE(game.Click(*Global("MenuComplete/Image/Retry")));
  game.RunSeconds(1);
  EXPECT_EQ(InitScript::Lifes, lives - 1);
  EXPECT_FALSE(Shown("MenuComplete"));
  EXPECT_FALSE(Shown("MenuPlay"));
  for (int i = 0; i < 600 && !game.ReadyForMove(); ++i) game.RunFrame();
  EXPECT_TRUE(game.ReadyForMove());
  EXPECT_EQ(lm->flow.currentLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 3);

  // A best that stays where it is: no "New best!".
  PlayerPrefs::SetInt("Score3", 1000000);
  WinNow(game);
  EXPECT_FALSE(Shown("MenuComplete/Image/NewBest"));

  // Without a life, Retry offers the life shop and plays nothing.
  InitScript::Instance->SpendLife(InitScript::Lifes);
  ASSERT_TRUE(game.Click(*Global("MenuComplete/Image/Retry")));
  game.RunSeconds(1);
  EXPECT_TRUE(Shown("LiveShop"));
  EXPECT_EQ(lm->gameStatus(), GameState::Win);
}

TEST(FailedWindow, AScoreLevelNamesItsGoalOnce) {
  for (const int level : {2, 1}) {  // a score level, then a jelly level
    SCOPED_TRACE("level " + std::to_string(level));
    HeadlessGame game(GameSetup{});
    std::string error;
    ASSERT_TRUE(game.StartLevel(level, error)) << error;
    LevelManager* lm = game.level();
    const bool scoreLevel = lm->level.target == Target::SCORE;
    EXPECT_EQ(scoreLevel, level == 2);
    lm->gameStatus(GameState::GameOver);
    game.RunSeconds(1.5);
    ASSERT_TRUE(Shown("MenuFailed"));
    EXPECT_TRUE(Shown("MenuFailed/Image/TargetDescription1"));
    EXPECT_TRUE(Shown("MenuFailed/Image/TargetUnCheck1"));
    EXPECT_EQ(Shown("MenuFailed/Image/ScoreRow"), !scoreLevel);
    EXPECT_EQ(Shown("MenuFailed/Image/TargetUnCheck2") || Shown("MenuFailed/Image/TargetCheck2"), !scoreLevel);
  }
}

// Chosen on the map, each level's play window says its own goal in words, not a score goal of 0.
TEST(PlayWindow, NamesTheGoalOfTheLevelChosen) {
  struct Case {
    int level;
    const char* sentence;
  };
  // Shipped levels of the four goal kinds: jelly, score (1000 for one star), sweets, ingredients.
  const Case cases[] = {{1, "Clear all the jelly!"},
                        {2, "Score 1000 points!"},
                        {4, "Collect the sweets!"},
                        {6, "Bring all the ingredients down!"}};
  Localisation::ResetForTests();
  GameSetup setup;
  setup.language = "English";
  HeadlessGame game(setup);
  std::string error;
  // The layout check's play window is level 1's, chosen as the map chooses it.
  ASSERT_TRUE(OpenLayoutScreen(game, "map/MenuPlay", error)) << error;
  EXPECT_EQ(Global("MenuPlay/Image/Goal/TargetDescription1")->GetComponent<Text>()->text, "Clear all the jelly!");
  Global("MenuPlay")->SetActive(false);
  game.RunSeconds(0.5);
  ASSERT_NE(InitScript::Instance, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    InitScript::Instance->OnLevelClicked(c.level);
    game.RunSeconds(1.5);
    ASSERT_TRUE(Shown("MenuPlay"));
    const GameObject* goal = Global("MenuPlay/Image/Goal/TargetDescription1");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetComponent<Text>()->text, c.sentence);
    Global("MenuPlay")->SetActive(false);
    game.RunSeconds(0.5);
  }
}

}  // namespace
}  // namespace bg
