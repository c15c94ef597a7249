// The game flow: from the level map through the play window, the goal banner and play to the
// win sequence or the failure offer, the windows each state opens, the results a win stores, and
// the keys.
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "support/board_fixture.h"
#include "support/flow_game.h"
#include "support/hud_helpers.h"
#include "support/log_lines.h"
#include "support/map_helpers.h"
#include "support/scripted_ads.h"
#include "ui/animation_manager.h"

namespace bg::testing {
namespace {

using ::testing::Contains;

// Every state the controller passes through, in order, without repeats.
class StateTrail {
 public:
  void Note(GameState s) {
    if (states.empty() || states.back() != s) states.push_back(s);
  }
  std::vector<GameState> states;
};

// A board without a line, so the win sequence starts from ordinary pieces only.
std::vector<std::string> StillBoard() {
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    for (int c = 0; c < 9; ++c) row += (c ? " " : "") + std::to_string((c + 2 * r) % 5);
    rows.push_back(row);
  }
  return rows;
}

int StripedPieces(const LevelManager& lm) {
  int n = 0;
  for (Item* it : lm.board.GetItems())
    if (it && (it->currentType == ItemsTypes::VERTICAL_STRIPPED || it->currentType == ItemsTypes::HORIZONTAL_STRIPPED))
      ++n;
  return n;
}

// PlainLevel with a minute on the clock instead of its moves.
std::string TimedLevel() {
  std::string s = PlainLevel();
  s.replace(s.find("LIMIT 0/30"), 10, "LIMIT 1/60");
  return s;
}

TEST(GameFlow, TheGameStartsOnTheMap) {
  FlowGame f;
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Map);
  EXPECT_TRUE(Shown(f.lm()->flow.LevelsMap.get()));
  EXPECT_FALSE(Shown(f.lm()->flow.Level.get()));
  ASSERT_NE(MusicBase::Instance, nullptr);
  EXPECT_EQ(MusicBase::Instance->current, 0);
  // First launch: a full set of lives and the welcome gems.
  EXPECT_EQ(InitScript::Lifes, 5);
  EXPECT_EQ(InitScript::Gems, 20);
  EXPECT_EQ(PlayerPrefs::GetInt("Lauched"), 1);
  for (const char* w :
       {"MenuPlay", "MenuPause", "PreFailed", "MenuFailed", "MenuComplete", "GameComplete", "Rate", "MiniMap"})
    EXPECT_FALSE(Shown(Window(f.world(), w))) << w;
}

TEST(GameFlow, TheMiniMapShowsStoredStarsAndOpensALevelOnceTheLevelBeforeHasAStar) {
  FlowGame f([] {
    PlayerPrefs::SetInt("Lauched", 1);
    PlayerPrefs::SetInt("Score2", 500);  // a best score alone opens nothing
    PlayerPrefs::SetInt("Level.001.StarsCount", 2);
  });
  World& w = f.world();
  ASSERT_TRUE(OpenGroup(f.game(), 0));
  auto number = [&](int n) { return TextOf(FindDescendant(MiniMapButton(w, n), "Number")); };
  auto locked = [&](int n) { return Shown(FindDescendant(MiniMapButton(w, n), "Locked")); };
  auto star = [&](int n, int k) { return Shown(FindDescendant(MiniMapButton(w, n), "Star" + std::to_string(k))); };
  EXPECT_EQ(TextOf(FindUI(w, "CanvasGlobal", "MiniMap")->Find("Image/Ribbon/Number")), "1");
  EXPECT_EQ(number(1), "1");
  EXPECT_FALSE(locked(1));
  EXPECT_TRUE(star(1, 1));
  EXPECT_TRUE(star(1, 2));
  EXPECT_FALSE(star(1, 3));
  EXPECT_FALSE(locked(2));
  EXPECT_EQ(number(3), "3");
  EXPECT_TRUE(locked(3));

  // A locked level takes no tap; an open one opens its play window over the mini-map.
  ASSERT_TRUE(f.game().TapElement(MiniMapButton(w, 3)));
  EXPECT_FALSE(Shown(Window(w, "MenuPlay")));
  ASSERT_TRUE(f.game().TapElement(MiniMapButton(w, 2)));
  EXPECT_TRUE(Shown(Window(w, "MenuPlay")));
  EXPECT_TRUE(Shown(Window(w, "MiniMap")));
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);
}

TEST(GameFlow, ALevelFileThatCannotBeReadLeavesTheGameWhereItWas) {
  FlowGame f([] { PlayerPrefs::SetInt("OpenLevel", 4000); });
  LogCapture log;
  f.lm()->gameStatus(GameState::PrepareGame);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PrepareGame);
  EXPECT_FALSE(Shown(Banner(f.world(), "PrePlay")));
  EXPECT_THAT(log.lines(), Contains(ErrorLine("Level file Levels/4000 not found")));
}

TEST(GameFlow, ALevelIsPlayedFromItsPlayWindowThroughTheGoalBanner) {
  FlowGame f([] { PlayerPrefs::SetInt("Level.001.StarsCount", 1); });
  World& w = f.world();
  int menuPlay = 0, enterGame = 0, levelLoaded = 0;
  int owner;
  LevelManager::OnMenuPlay.Subscribe([&] { ++menuPlay; }, &owner);
  LevelManager::OnEnterGame.Subscribe([&] { ++enterGame; }, &owner);
  LevelManager::OnLevelLoaded.Subscribe([&] { ++levelLoaded; }, &owner);

  ASSERT_TRUE(ChooseLevel(f.game(), 2));
  EXPECT_EQ(menuPlay, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);
  GameObject* menu = Window(w, "MenuPlay");
  EXPECT_TRUE(Shown(menu));
  f.game().RunFrame();
  EXPECT_EQ(TextOf(FindDescendant(menu, "Level")), "2");

  Press(f.game(), menu, "Play");
  EXPECT_EQ(InitScript::Lifes, 4);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PrepareGame);
  EXPECT_EQ(f.lm()->flow.currentLevel, 2);
  EXPECT_EQ(enterGame, 1);
  EXPECT_TRUE(Shown(Banner(w, "PrePlay")));
  EXPECT_FALSE(Shown(f.lm()->flow.LevelsMap.get()));
  EXPECT_TRUE(Shown(f.lm()->flow.Level.get()));
  EXPECT_EQ(MusicBase::Instance->current, 1);

  StateTrail trail;
  ASSERT_TRUE(RunUntil(f.game(), [&] {
    trail.Note(f.lm()->gameStatus());
    return f.lm()->gameStatus() == GameState::Playing;
  }));
  EXPECT_EQ(trail.states,
            (std::vector<GameState>{GameState::PrepareGame, GameState::WaitForPopup, GameState::Playing}));
  // Twice while the board is dealt, once more when it is built.
  EXPECT_EQ(levelLoaded, 3);
  EXPECT_FALSE(Shown(Banner(w, "PrePlay")));
  EXPECT_FALSE(Shown(menu));
  EXPECT_FALSE(Shown(Window(w, "MiniMap")));
  EXPECT_EQ(Time::timeScale(), 1);
  LevelManager::OnMenuPlay.UnsubscribeOwner(&owner);
  LevelManager::OnEnterGame.UnsubscribeOwner(&owner);
  LevelManager::OnLevelLoaded.UnsubscribeOwner(&owner);
}

int Count(const std::vector<std::string>& sounds, const std::string& name) {
  int n = 0;
  for (const auto& s : sounds) n += s == name;
  return n;
}

TEST(GameFlow, WindowsWhooshWhenTheyOpenAndClose) {
  FlowGame f;
  NameSounds({"swish", "gameOver"}, 2);
  NameSounds({"click"});
  ASSERT_TRUE(OpenGroup(f.game(), 0));
  f.game().audio().TakeSounds();
  ASSERT_TRUE(f.game().TapElement(MiniMapButton(f.world(), 1)));
  auto heard = f.game().audio().TakeSounds();
  EXPECT_EQ(Count(heard, "swish1"), 1);
  EXPECT_EQ(Count(heard, "swish2"), 0);
  GameObject* menu = Window(f.world(), "MenuPlay");
  Press(f.game(), menu, "Close");
  f.game().RunSeconds(0.5);
  heard = f.game().audio().TakeSounds();
  EXPECT_EQ(Count(heard, "click"), 1);
  EXPECT_EQ(Count(heard, "swish2"), 1);
  EXPECT_FALSE(Shown(menu));

  // The failure offer opens with the first of its two sad notes.
  f.lm()->gameStatus(GameState::PreFailed);
  heard = f.game().audio().TakeSounds();
  EXPECT_EQ(Count(heard, "swish1"), 1);
  EXPECT_EQ(Count(heard, "gameOver1"), 1);
}

// A board built and left for the map within the same frame: its pending recolouring goes with it
// rather than recolouring the hidden pieces (which refused the falls it started, once per piece).
TEST(GameFlow, LeavingForTheMapRightAfterABoardIsBuiltLeavesItsPiecesAlone) {
  FlowGame g;
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    g.lm()->gameStatus(GameState::PrepareGame);
    g.lm()->gameStatus(GameState::WaitForPopup);
    g.lm()->gameStatus(GameState::Map);
    g.game().RunFrames(3);
  }
  EXPECT_FALSE(log.Contains("routine not started")) << log.texts().front();
  EXPECT_EQ(g.lm()->gameStatus(), GameState::Map);
  EXPECT_TRUE(g.world().FindGameObjectsWithTag("Item").empty());
}

TEST(GameFlow, TheGoalBannerLeavesABoardAlreadyInPlayAlone) {
  // A goal banner that ends while the level is already in play (the development entry opens the
  // board at once) must not prepare the level again.
  BoardFixture f(PlainLevel());
  EXPECT_FALSE(Shown(Banner(f.world(), "PrePlay")));  // the direct entry does not wait for it
  Banner(f.world(), "PrePlay")->SetActive(true);
  ASSERT_TRUE(Shown(Banner(f.world(), "PrePlay")));
  std::vector<std::string> board = StillBoard();
  board[0].replace(0, 3, "3 3");  // one move left to make, so no reshuffle deals a new board
  f.SetBoard(board);
  const auto before = f.Board();
  ASSERT_TRUE(RunUntil(
      f.game(), [&] { return !Shown(Banner(f.world(), "PrePlay")); }, 5));
  f.game().RunSeconds(1.5);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
  EXPECT_EQ(f.Board(), before);
}

TEST(GameFlow, PlayWithoutALifeOpensTheLifeShop) {
  FlowGame f([] {
    PlayerPrefs::SetInt("Lauched", 1);
    PlayerPrefs::SetInt("Lifes", 0);
  });
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  Press(f.game(), Window(f.world(), "MenuPlay"), "Play");
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Map);
  GameObject* shop = Window(f.world(), "LiveShop");
  EXPECT_TRUE(Shown(shop));
  EXPECT_EQ(InitScript::Lifes, 0);
  // It tells how long the next life takes: a full period, as the lives were spent just now.
  f.game().RunFrame();
  EXPECT_EQ(TextOf(FindDescendant(shop, "NextLife")).substr(0, 3), "15:");
}

TEST(GameFlow, PauseStopsTheCountdownUntilPlayResumes) {
  BoardFixture f(TimedLevel());
  World& w = f.world();
  ASSERT_TRUE(f.game().TapElement(FindUI(w, "Canvas", "Pause")));
  f.game().RunSeconds(0.6);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Pause);
  EXPECT_EQ(Time::timeScale(), 0);
  const int left = f.lm()->level.Limit;
  f.game().RunSeconds(5);
  EXPECT_EQ(f.lm()->level.Limit, left);

  Press(f.game(), Window(w, "MenuPause"), "Resume");
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
  EXPECT_EQ(Time::timeScale(), 1);
  f.game().RunSeconds(3.05);
  EXPECT_NEAR(f.lm()->level.Limit, left - 3, 1);
  EXPECT_FALSE(Shown(Window(w, "MenuPause")));

  // Leaving through the pause window ends the level as lost, at normal speed again.
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.6);
  ASSERT_EQ(f.lm()->gameStatus(), GameState::Pause);
  Press(f.game(), Window(w, "MenuPause"), "BackToMap");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::GameOver);
  EXPECT_TRUE(Shown(Window(w, "MenuFailed")));
}

TEST(GameFlow, ATimedLevelsClockHoldsWhileAShopOrTheStoresQuestionStandsOverTheBoard) {
  BoardFixture f(TimedLevel());
  World& w = f.world();
  LevelManager* lm = f.lm();
  lm->level.Limit = 9;
  BoostIcon* extraTime = lm->boosts.InGameBoosts[1].get();
  ASSERT_EQ(extraTime->type, BoostType::ExtraTime);
  ASSERT_TRUE(f.game().TapElement(extraTime->gameObject()));  // none held: its shop opens
  GameObject* shop = Window(w, "BoostShop");
  ASSERT_TRUE(Shown(shop));
  f.game().RunSeconds(15);
  EXPECT_EQ(lm->level.Limit, 9);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_FALSE(Shown(Window(w, "PreFailed")));

  // Too few gems for the big pack: the gem shop and the store's question over the boost shop.
  Press(f.game(), shop, "BuyBoost3");
  Press(f.game(), Window(w, "GemsShop"), "Pack1");
  ASSERT_TRUE(f.game().TapElement(FindDescendant(Window(w, "GemsShop"), "Buy")));
  GameObject* ask = Window(w, "PurchaseConfirm");
  ASSERT_TRUE(Shown(ask));
  f.game().RunSeconds(10);
  EXPECT_EQ(lm->level.Limit, 9);
  Press(f.game(), ask, "Cancel");

  // The time bought there is there to be used.
  Press(f.game(), shop, "BuyBoost1");
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(shop));
  EXPECT_EQ(PlayerPrefs::GetInt("ExtraTime"), 3);
  ASSERT_TRUE(f.game().TapElement(extraTime->gameObject()));
  EXPECT_EQ(lm->level.Limit, 39);
  EXPECT_EQ(PlayerPrefs::GetInt("ExtraTime"), 2);
  // Out of the shops the clock runs on from where it stood.
  f.game().RunSeconds(3);
  EXPECT_NEAR(lm->level.Limit, 36, 1);
}

TEST(FailureOffer, TheOffersCountdownHoldsWhileAnyShopStandsOverIt) {
  for (const char* name : {"BoostShop", "LiveShop", "GemsShop"}) {
    SCOPED_TRACE(name);
    BoardFixture f(PlainLevel());
    World& w = f.world();
    InitScript::Instance->SpendLife(1);
    LevelManager* lm = f.lm();
    // The shop was opened from the boost bar while the last move settled.
    if (std::string(name) == "BoostShop")
      ASSERT_TRUE(f.game().TapElement(lm->boosts.InGameBoosts[0]->gameObject()));
    else
      Window(w, name)->SetActive(true);
    lm->level.Limit = 0;
    lm->CheckWinLose();
    GameObject* offer = Window(w, "PreFailed");
    ASSERT_TRUE(RunUntil(
        f.game(), [&] { return Held(offer); }, 3));
    f.game().RunSeconds(20);
    EXPECT_TRUE(Held(offer));
    EXPECT_EQ(lm->gameStatus(), GameState::PreFailed);
    Window(w, name)->GetComponent<AnimationManager>()->CloseMenu();
    ASSERT_TRUE(RunUntil(
        f.game(), [&] { return lm->gameStatus() == GameState::GameOver; }, 12));
  }
}

TEST(GameFlow, ThePauseWindowSwitchesSoundAndMusicAndRemembersThem) {
  BoardFixture f(PlainLevel());
  World& w = f.world();
  f.game().PressKey(KeyCode::Escape);
  GameObject* pause = Window(w, "MenuPause");
  GameObject* soundOff = FindDescendant(pause, "SoundOff");
  GameObject* musicOff = FindDescendant(pause, "MusicOff");
  EXPECT_FALSE(Shown(soundOff));
  EXPECT_FALSE(Shown(musicOff));
  Press(f.game(), pause, "Sound");
  Press(f.game(), pause, "Music");
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("Music", 0.4f), 0);
  EXPECT_EQ(SoundBase::Instance->volume, 0);
  EXPECT_EQ(MusicBase::Instance->volume, 0);

  // Opened again, the window shows what is stored; music comes back at its usual volume.
  Press(f.game(), pause, "Resume");
  f.game().RunSeconds(0.5);
  f.game().PressKey(KeyCode::Escape);
  EXPECT_TRUE(Shown(soundOff));
  EXPECT_TRUE(Shown(musicOff));
  Press(f.game(), pause, "Music");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music", 0), 0.4f);
  EXPECT_FALSE(Shown(musicOff));
  EXPECT_TRUE(Shown(soundOff));
}

struct ContinueCase {
  const char* what;
  const char* level;
  int added;
};

TEST(FailureOffer, ContinuingForGemsAddsMovesOrSeconds) {
  const ContinueCase cases[] = {{"moves", "moves", 5}, {"seconds", "time", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardFixture f(std::string(c.level) == "time" ? TimedLevel() : PlainLevel());
    World& w = f.world();
    LevelManager* lm = f.lm();
    lm->level.Limit = 0;
    lm->CheckWinLose();
    ASSERT_EQ(lm->gameStatus(), GameState::PreFailed);
    GameObject* offer = Window(w, "PreFailed");
    ASSERT_TRUE(Shown(offer));
    EXPECT_EQ(TextOf(FindDescendant(offer, "Price")), "12");

    // While the banner still moves in, the button does nothing.
    ASSERT_TRUE(f.game().TapElement(FindDescendant(offer, "Buy")));
    EXPECT_EQ(InitScript::Gems, 20);
    ASSERT_TRUE(RunUntil(
        f.game(), [&] { return Held(offer); }, 3));
    ASSERT_TRUE(f.game().TapElement(FindDescendant(offer, "Buy")));
    EXPECT_EQ(InitScript::Gems, 8);
    EXPECT_EQ(lm->level.Limit, c.added);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    f.game().RunSeconds(1);
    EXPECT_FALSE(Shown(offer));
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  }
}

TEST(FailureOffer, TooFewGemsOpenTheGemShopAndTheOfferWaits) {
  BoardFixture f(PlainLevel());
  World& w = f.world();
  InitScript::Instance->SetGems(5);
  f.lm()->level.Limit = 0;
  f.lm()->CheckWinLose();
  GameObject* offer = Window(w, "PreFailed");
  ASSERT_TRUE(RunUntil(
      f.game(), [&] { return Held(offer); }, 3));
  ASSERT_TRUE(f.game().TapElement(FindDescendant(offer, "Buy")));
  EXPECT_TRUE(Shown(Window(w, "GemsShop")));
  EXPECT_EQ(InitScript::Gems, 5);
  f.game().RunSeconds(20);  // the offer's own clock stands still while the shop is open
  EXPECT_TRUE(Held(offer));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PreFailed);

  // ... and while the store asks to confirm a pack; with the gems the continue goes through.
  f.game().RunSeconds(0.5);
  ASSERT_TRUE(f.game().TapElement(Window(w, "GemsShop")->Find("Image/Pack1/Buy")));
  GameObject* ask = Window(w, "PurchaseConfirm");
  ASSERT_TRUE(Shown(ask));
  f.game().RunSeconds(20);
  EXPECT_TRUE(Held(offer));
  Press(f.game(), ask, "Buy");
  EXPECT_EQ(InitScript::Gems, 15);
  f.game().RunSeconds(0.5);
  ASSERT_TRUE(f.game().TapElement(FindDescendant(offer, "Buy")));
  EXPECT_EQ(InitScript::Gems, 3);
  EXPECT_EQ(f.lm()->level.Limit, 5);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
}

TEST(FailureOffer, AnOfferLeftToRunOutLosesTheLevelAndLeadsBackToTheMap) {
  BoardFixture f(PlainLevel());
  World& w = f.world();
  int lost = 0, owner;
  LevelManager::OnLose.Subscribe([&] { ++lost; }, &owner);
  f.lm()->level.Limit = 0;
  LevelManager::Score = 50;  // short of the one-star score of 100
  f.lm()->CheckWinLose();
  ASSERT_EQ(f.lm()->gameStatus(), GameState::PreFailed);
  ASSERT_TRUE(RunUntil(
      f.game(), [&] { return f.lm()->gameStatus() == GameState::GameOver; }, 20));
  EXPECT_EQ(lost, 1);
  GameObject* failed = Window(w, "MenuFailed");
  ASSERT_TRUE(Shown(failed));
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(FindDescendant(failed, "TargetCheck1")));
  EXPECT_TRUE(Shown(FindDescendant(failed, "TargetUnCheck1")));
  // A score level's goal is its score: the score row would say it twice.
  ASSERT_EQ(f.lm()->level.target, Target::SCORE);
  EXPECT_FALSE(Shown(FindDescendant(failed, "TargetCheck2")));
  EXPECT_FALSE(Shown(FindDescendant(failed, "TargetUnCheck2")));
  EXPECT_FALSE(Shown(Window(w, "PreFailed")));

  Press(f.game(), failed, "BackToMap");
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Map);
  EXPECT_TRUE(Shown(f.lm()->flow.LevelsMap.get()));
  f.game().RunFrame();
  EXPECT_TRUE(f.lm()->board.GameField->children().empty());
  LevelManager::OnLose.UnsubscribeOwner(&owner);
}

struct WinCase {
  const char* what;
  bool timed;
  int limit;
  int bonus;  // striped pieces made from what was left of the limit
  int steps;  // half-second steps they take
  int limitAfter;
  bool losingLifeEveryGame;
};

TEST(WinSequence, WhatIsLeftOfTheLimitTurnsIntoStripedPiecesAndTheResultIsStored) {
  const WinCase cases[] = {
      {"four moves left", false, 4, 4, 4, 0, false},
      {"a timed level keeps its seconds", true, 37, 8, 8, 37, false},
      {"a level that always costs a life", false, 2, 2, 2, 0, true},
      // Every piece of the board turns, three at a time, and the moves beyond them stay.
      {"more moves left than pieces on the board", false, 500, 81, 27, 419, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardFixture f(c.timed ? TimedLevel() : PlainLevel());
    LevelManager* lm = f.lm();
    f.SetBoard(StillBoard());
    InitScript::Instance->losingLifeEveryGame = c.losingLifeEveryGame;
    InitScript::Instance->SpendLife(1);
    std::vector<std::string> order;
    int owner;
    LevelManager::OnMenuComplete.Subscribe([&] { order.push_back("OnMenuComplete"); }, &owner);
    LevelManager::OnWin.Subscribe(
        [&] { order.push_back(Shown(Window(f.world(), "MenuComplete")) ? "OnWin after the window" : "OnWin"); },
        &owner);

    lm->level.Limit = c.limit;
    LevelManager::Score = 250;
    lm->CheckStars();
    f.game().PressKey(KeyCode::W);
    ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
    EXPECT_TRUE(Shown(Banner(f.world(), "CompleteLabel")));
    // One step every half second after the first second; the last one waits 0.3 s more.
    f.game().RunSeconds(1 + (c.steps - 1) * 0.5 + 0.2);
    EXPECT_EQ(StripedPieces(*lm), c.bonus);
    EXPECT_EQ(lm->level.Limit, c.limitAfter);

    ASSERT_TRUE(RunUntil(
        f.game(), [&] { return lm->gameStatus() == GameState::Win; }, 120));
    EXPECT_EQ(lm->level.Limit, c.limitAfter);
    EXPECT_GE(LevelManager::Score, 250);
    EXPECT_EQ(PlayerPrefs::GetInt("Score900"), LevelManager::Score);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.900.StarsCount"), lm->goals.stars);
    EXPECT_EQ(InitScript::Lifes, c.losingLifeEveryGame ? 4 : 5);
    EXPECT_EQ(order, (std::vector<std::string>{"OnMenuComplete", "OnWin after the window"}));
    EXPECT_FALSE(Shown(Banner(f.world(), "PreCompleteBanner")));
    LevelManager::OnMenuComplete.UnsubscribeOwner(&owner);
    LevelManager::OnWin.UnsubscribeOwner(&owner);
  }
}

TEST(WinSequence, AReplayNeverLowersWhatTheLevelHolds) {
  BoardFixture f(PlainLevel());
  f.SetBoard(StillBoard());
  PlayerPrefs::SetInt("Level.900.StarsCount", 3);
  PlayerPrefs::SetInt("Score900", 999999);
  f.lm()->level.Limit = 0;
  LevelManager::Score = 250;
  f.lm()->CheckStars();
  f.lm()->CheckWinLose();
  ASSERT_TRUE(RunUntil(
      f.game(), [&] { return f.lm()->gameStatus() == GameState::Win; }, 120));
  EXPECT_EQ(f.lm()->goals.stars, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.900.StarsCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Score900"), 999999);
}

TEST(GameFlow, TheCompletionWindowLeadsToTheNextLevelOrToTheEndOfTheGame) {
  FlowGame f;
  World& w = f.world();
  LevelManager* lm = f.lm();
  lm->flow.currentLevel = 10;
  lm->gameStatus(GameState::Win);
  GameObject* done = Window(w, "MenuComplete");
  ASSERT_TRUE(Shown(done));
  Press(f.game(), done, "Next");
  f.game().RunSeconds(1);
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 11);
  EXPECT_TRUE(Shown(Window(w, "MenuPlay")));
  EXPECT_FALSE(Shown(done));
  // Under the next level's play window, the mini-map of its group.
  EXPECT_TRUE(Shown(Window(w, "MiniMap")));
  EXPECT_EQ(MiniMap::LaspOpenNumber, 1);

  Window(w, "MenuPlay")->SetActive(false);
  Window(w, "MiniMap")->SetActive(false);
  lm->flow.currentLevel = lm->flow.lastLevelIndex();
  lm->gameStatus(GameState::Win);
  Press(f.game(), done, "Next");
  f.game().RunSeconds(1);
  GameObject* end = Window(w, "GameComplete");
  EXPECT_TRUE(Shown(end));
  EXPECT_FALSE(Shown(Window(w, "MenuPlay")));
  Press(f.game(), end, "Ok");
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
}

TEST(GameFlow, AfterTheLastLevelTheGameIsCompleteAndNothingBeyondItOpens) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    ScriptedAdsInPlace ads;
    GameSetup setup;
    setup.network = online;
    FlowGame f(
        [] {
          for (int n = 1; n <= 119; ++n) PlayerPrefs::SetInt(InitScript::GetLevelKey(n), 1);
          PlayerPrefs::SetInt("OpenLevel", 120);
        },
        setup);
    World& w = f.world();
    LevelManager* lm = f.lm();
    ASSERT_EQ(lm->flow.lastLevelIndex(), 120);
    lm->flow.currentLevel = 120;
    PlayerPrefs::SetInt(InitScript::GetLevelKey(120), 2);
    lm->gameStatus(GameState::Win);
    Press(f.game(), Window(w, "MenuComplete"), "Next");
    f.game().RunSeconds(1 + ads.ads->interstitialSeconds);
    GameObject* end = Window(w, "GameComplete");
    EXPECT_TRUE(Shown(end));
    EXPECT_FALSE(Shown(Window(w, "MiniMap")));
    EXPECT_FALSE(Shown(Window(w, "MenuPlay")));
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 120);
    EXPECT_EQ(lm->flow.currentLevel, 120);
    Press(f.game(), end, "Ok");
    f.game().RunSeconds(0.5);
    EXPECT_EQ(lm->gameStatus(), GameState::Map);
    EXPECT_FALSE(AnyPopupOpen());
    EXPECT_EQ(LevelsMap::_instance->GetLastestReachedLevel(), 120);
  }
}

TEST(GameFlow, ThePlayWindowShowsTheStarsStoredForTheLevel) {
  for (const int stored : {0, 2, 3}) {
    SCOPED_TRACE(stored);
    FlowGame f([stored] {
      if (stored) PlayerPrefs::SetInt("Level.001.StarsCount", stored);
    });
    ASSERT_TRUE(ChooseLevel(f.game(), 1));
    GameObject* menu = Window(f.world(), "MenuPlay");
    int shown = 0;
    for (int k = 1; k <= 3; ++k) shown += Shown(menu->Find("Image/Star" + std::to_string(k)));
    EXPECT_EQ(shown, stored);
  }
}

TEST(GameFlow, TheCompletionWindowCountsTheScoreUp) {
  FlowGame f;
  LevelManager::Score = 1250;
  f.lm()->goals.stars = 1;
  f.lm()->gameStatus(GameState::Win);
  GameObject* label = Window(f.world(), "MenuComplete")->Find("Image/Score");
  std::vector<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    f.game().RunFrame();
    if (seen.empty() || seen.back() != TextOf(label)) seen.push_back(TextOf(label));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "500", "1000", "1250"}));
  EXPECT_TRUE(Shown(Window(f.world(), "MenuComplete")->Find("Image/Star1")));
  EXPECT_FALSE(Shown(Window(f.world(), "MenuComplete")->Find("Image/Star2")));
}

TEST(GameFlow, AStoredTestLevelOpensStraightFromTheMap) {
  FlowGame f([] {
    PlayerPrefs::SetInt("OpenLevelTest", 1);
    PlayerPrefs::SetInt("OpenLevel", 2);
  });
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PrepareGame);
  EXPECT_EQ(f.lm()->flow.currentLevel, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevelTest"), 0);
  EXPECT_TRUE(Shown(Banner(f.world(), "PrePlay")));
}

TEST(GameFlow, TheRatePromptOpensOnEveryThirdReturnToTheMapUntilRated) {
  for (const int rated : {0, 1}) {
    SCOPED_TRACE(rated ? "rated" : "not rated");
    FlowGame f([rated] { PlayerPrefs::SetInt("Rated", rated); });
    InitScript::Instance->ShowRateEvery = 3;
    GameObject* rate = Window(f.world(), "Rate");
    ASSERT_NE(rate, nullptr);
    std::vector<bool> shown;
    for (int level = 1; level <= 3; ++level) {
      f.lm()->gameStatus(GameState::PrepareGame);
      f.lm()->gameStatus(GameState::Map);
      shown.push_back(Shown(rate));
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, rated == 0}));
  }
}

TEST(GameFlow, KeysInPlayAndOnTheMap) {
  {
    BoardFixture f(PlainLevel());
    f.game().PressKey(KeyCode::L);
    EXPECT_EQ(f.lm()->level.Limit, 1);
    f.game().PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(Window(f.world(), "MenuPause")));
    f.game().RunSeconds(0.6);
    EXPECT_EQ(f.lm()->gameStatus(), GameState::Pause);
    // The win key acts only in play.
    f.game().PressKey(KeyCode::W);
    EXPECT_EQ(f.lm()->gameStatus(), GameState::Pause);
  }
  // A back press with a window open over the board does not pause as well: the pause stops the
  // game's clock, and a window caught closing under the pause window stood frozen over its buttons,
  // leaving nothing to press. One window takes the back key and goes, the other takes none and stays.
  for (const auto& [window, goes] : {std::pair{"BoostShop", true}, std::pair{"Tutorial", false}}) {
    BoardFixture f(PlainLevel());
    ASSERT_TRUE(ShowPopup(window));
    f.game().RunSeconds(0.5);
    f.game().PressKey(KeyCode::Escape);
    f.game().RunSeconds(1);
    EXPECT_EQ(Shown(Window(f.world(), window)), !goes) << window;
    EXPECT_FALSE(Shown(Window(f.world(), "MenuPause"))) << window;
    EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing) << window;
    EXPECT_FALSE(AnimationManager::PopupClosedByEscape);
    if (goes) {
      // With the shop away, the next press pauses.
      f.game().PressKey(KeyCode::Escape);
      f.game().RunSeconds(0.6);
      EXPECT_EQ(f.lm()->gameStatus(), GameState::Pause);
    }
  }
  FlowGame f;
  LogCapture log;
  f.game().PressKey(KeyCode::W);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Map);
  // With the play window open over the mini-map, the back key puts away the play window, then the
  // mini-map, and stays on the map ...
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  f.game().RunSeconds(0.5);
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(Window(f.world(), "MenuPlay")));
  EXPECT_TRUE(Shown(Window(f.world(), "MiniMap")));
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(Window(f.world(), "MiniMap")));
  EXPECT_FALSE(AnimationManager::PopupClosedByEscape);
  EXPECT_FALSE(log.Contains("no scene with build index 1"));
  // ... and the next press leaves the map for the start screens.
  f.game().PressKey(KeyCode::Escape);
  f.game().RunFrame();
  // Until the start screens are part of the game there is no scene 1 to load, and that is logged.
  EXPECT_TRUE(log.Contains("no scene with build index 1") || f.world().activeSceneIndex() == 1);
}

}  // namespace
}  // namespace bg::testing
