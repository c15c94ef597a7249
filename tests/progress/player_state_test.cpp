// The player state around the game flow: first-launch lives and gems, the operations on lives,
// gems and boosts, lives given back over the time the game was closed (also when the last exit
// cannot be trusted), what pausing, quitting and closing store, the interstitial rules counted at
// game-state changes, the rewards of watched videos and the online save's questions.
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"
#include "platform/clock.h"
#include "platform/culture.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/lifes_add_counter.h"
#include "progress/reward_icon.h"
#include "services/backend/game_data_manager.h"
#include "support/board_fixture.h"
#include "support/fake_http_server.h"
#include "support/log_lines.h"
#include "support/online_fixture.h"
#include "support/scripted_ads.h"
#include "ui/animation_manager.h"

namespace bg::testing {
namespace {

// The hook runs once the game object exists but before the game scene starts, so a test can plant
// stored values that the scene then starts from. An empty hook is skipped. One frame has already
// run when the caller gets the game.
std::unique_ptr<HeadlessGame> StartGame(const GameSetup& setup, const std::function<void()>& storedBefore = {}) {
  auto game = std::make_unique<HeadlessGame>(setup);
  if (storedBefore) storedBefore();
  game->session().StartGameScene();
  game->RunFrame();
  return game;
}

// Holds the clock at one moment for a scope, and the destructor frees it even when a failed ASSERT
// leaves the test early. Declare it before the game: locals are destroyed in reverse order, so the
// game still closes under the frozen time.
struct FrozenClock {
  explicit FrozenClock(const DateTime& now) { Clock::SetNowForTests(now); }
  ~FrozenClock() { Clock::Reset(); }
};

// False both for a window that cannot be found and for one that is there but switched off, so a
// false result alone does not prove that the window exists.
bool Shown(const char* window) {
  GameObject* g = FindPopup("CanvasGlobal", window);
  return g && g->activeSelf();
}

TEST(PlayerState, TheFirstLaunchGivesFullLivesAndTheWelcomeGemsOnce) {
  TempDir dir("bg_player");
  dir.UseAsDataPath();
  GameSetup setup;
  // Both games open the same file, which is how the second one finds what the first one left.
  setup.prefsPath = dir.Path("prefs.db");
  {
    auto game = StartGame(setup);
    EXPECT_EQ(InitScript::Lifes, 5);
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_EQ(PlayerPrefs::GetInt("Lauched"), 1);
    // The spending makes the second start tell the two outcomes apart: 5 - 1 = 4 lives and 20 - 12
    // = 8 gems if the stored state is read, 5 and 20 again if the welcome were repeated.
    InitScript::Instance->SpendLife(1);
    InitScript::Instance->SpendGems(12);
  }
  auto again = StartGame(setup);
  EXPECT_EQ(InitScript::Lifes, 4);
  EXPECT_EQ(InitScript::Gems, 8);
}

TEST(PlayerState, LivesGemsAndBoostsChangeByTheirOperations) {
  LogCapture log;
  test::FakeHttpServer backend([](const test::FakeRequest&) { return test::FakeReply::Status(200); });
  BackendInPlace settings(backend.url());
  auto game = StartGame(GameSetup{});
  GameDataManager::key = GameBackend::AccessKey("1001", "token", "bundle");
  InitScript& p = *InitScript::Instance;
  // Save uploads the backend received.
  const auto uploads = [&] {
    // Pending requests must be answered before the count is taken, or an upload still on its way
    // would be missed. The count runs from the start of the test, so later expectations include
    // the earlier uploads.
    EXPECT_TRUE(RunUntilAnswered(*game));
    int n = 0;
    for (const auto& r : backend.requests()) n += r.body.find("PushSave") != std::string::npos;
    return n;
  };

  // 4 + 3 would be 7, so the result shows the cap of 5 at work.
  InitScript::Lifes = 4;
  p.AddLife(3);
  EXPECT_EQ(InitScript::Lifes, 5) << "capped";
  // The count in memory and the stored one are set apart on purpose: had the refused spending
  // written anything, the stored 2 would have changed.
  InitScript::Lifes = 0;
  PlayerPrefs::SetInt("Lifes", 2);
  p.SpendLife(1);
  EXPECT_EQ(InitScript::Lifes, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 2) << "spending without a life stores nothing";
  InitScript::Lifes = 7;  // written past the cap by someone else
  // Reading through GetLife also repairs the stored count, which the next line checks.
  EXPECT_EQ(p.GetLife(), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 5);

  // Takes away the sounds made so far, so that the check below sees only those of the two gem
  // operations.
  game->audio().TakeSounds();
  p.AddGems(5);
  p.SpendGems(12);
  // 20 welcome gems + 5 - 12 = 13.
  EXPECT_EQ(InitScript::Gems, 13);
  EXPECT_EQ(uploads(), 2);
  EXPECT_EQ(game->audio().TakeSounds(), std::vector<std::string>{"cash"});
  // One below the limit, so that adding 5 would overflow an int if the sum were not held back.
  InitScript::Gems = INT_MAX - 1;
  p.AddGems(5);
  EXPECT_EQ(InitScript::Gems, INT_MAX) << "a balance that cannot grow stays at its largest";
  p.SetGems(3);  // server data applied: not sent back
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 3);
  // Two uploads from before plus one for the AddGems at the limit make three; SetGems would have
  // made it four.
  EXPECT_EQ(uploads(), 3);
  // The waiting amount is paid on top of the 3 gems held, 3 + 50 = 53, and is then cleared so that
  // it is not left to be paid again.
  InitScript::waitedPurchaseGems = 50;
  p.PurchaseSucceded();
  EXPECT_EQ(InitScript::Gems, 53);
  EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
  EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());

  PlayerPrefs::SetInt("Bomb", 7);
  p.BuyBoost(BoostType::Bomb, 10, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 10) << "a pack comes on top of what is held";
  p.SpendBoost(BoostType::Bomb);
  p.SpendBoost(BoostType::Hand);  // none held: stays at none
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 9);
  // The fallback of -1 tells a key that was never written from a stored 0, so this also shows that
  // the refused spending created no entry.
  EXPECT_EQ(PlayerPrefs::GetInt("Hand", -1), -1);

  p.SaveLevelStarsCount(7, 2);
  // The level number is padded to three digits, 7 becoming 007, while a longer one such as 1234
  // keeps all its digits.
  EXPECT_EQ(PlayerPrefs::GetInt("Level.007.StarsCount"), 2);
  EXPECT_TRUE(log.Contains("Stars count 2 of level 7 saved."));
  EXPECT_EQ(InitScript::GetLevelKey(1234), "Level.1234.StarsCount");
}

TEST(PlayerState, CountsStoredOutOfRangeAreReadAsTheNearestTheGameHoldsAndSaidSo) {
  LogCapture log;
  auto game = StartGame(GameSetup{}, [] {
    // Marks the first launch as done; otherwise the first-launch gifts would take the place of the
    // values planted below.
    PlayerPrefs::SetInt("Lauched", 1);
    PlayerPrefs::SetInt("Gems", -5);
    PlayerPrefs::SetInt("Lifes", 99);
    PlayerPrefs::SetInt("Bomb", -3);
    PlayerPrefs::SetInt("Hand", 4);
  });
  EXPECT_EQ(InitScript::Gems, 0);
  EXPECT_EQ(InitScript::Lifes, 5);
  EXPECT_EQ(InitScript::BoostCount(BoostType::Bomb), 0);
  EXPECT_EQ(InitScript::BoostCount(BoostType::Hand), 4);
  for (const char* key : {"'Gems' holds -5", "'Lifes' holds 99", "'Bomb' holds -3"})
    EXPECT_TRUE(log.Contains(key)) << key;
  // A count within range must pass without a message, so the log names only the values that were
  // changed.
  EXPECT_FALSE(log.Contains("'Hand' holds"));

  // The level's boost bar shows none.
  ASSERT_TRUE(game->session().OpenLevelDirect(1));
  game->RunSeconds(1);
  for (const auto& icon : game->level()->boosts.InGameBoosts)
    if (icon->type == BoostType::Bomb) {
      EXPECT_EQ(icon->BoostCount(), 0);
    }
}

// One absence: what was stored when the game closed, and the lives and seconds expected after the
// next start. Both timers are in seconds, and a full period is 960.
struct AwayCase {
  const char* what;
  std::string exitText;  // the stored last exit
  int livesBefore;
  float timerLeft;
  int livesAfter;
  float timerAfter;
  bool freshExit;  // the stored last exit was replaced by now
};

TEST(PlayerState, LivesComeBackForTheTimeTheGameWasClosed) {
  // The exit time is stored as text in the current culture's format, so the culture is fixed here;
  // the German case needs a current culture that differs from it.
  Culture::SetCurrent(Culture::ForName("en-US"));
  const DateTime now{2026, 12, 23, 12, 0, 0};
  // Negative minutes give a time ahead of now: ago(-60) is one hour in the future.
  const auto ago = [&](double minutes) { return now.AddSeconds(-minutes * 60).ToString(); };
  // Five minutes are 300 s, so 500 s left become 200, and a timer cut to one period gives 960 -
  // 300 = 660. Thirty minutes are 1800 s, short of the 1920 s that two periods take, while forty
  // minutes are 2400 s and fill both missing lives. With lives stored below zero, the count starts
  // at 0 and 300 s outlast the 200 s left, which gives one life and a fresh 960.
  const AwayCase cases[] = {
      {"five minutes off the 500 s left", ago(5), 3, 500, 3, 200, false},
      {"ten minutes with 200 s left: one life, a fresh period", ago(10), 3, 200, 4, 960, false},
      {"thirty minutes: at most one life", ago(30), 3, 0, 4, 960, false},
      {"forty minutes refill both missing lives", ago(40), 3, 0, 5, 0, false},
      {"a first start after the first launch counts from now", "", 3, 0, 3, 960, false},
      {"an exit written in another culture counts as no time away",
       now.AddSeconds(-3600).ToString(Culture::ForName("de-DE")), 3, 200, 3, 200, true},
      {"an exit in the future (the clock was put back) counts as no time away", ago(-60), 3, 200, 3, 200, true},
      {"an exit in the year 9999 counts as no time away", DateTime{9999, 12, 31, 23, 0, 0}.ToString(), 3, 200, 3, 200,
       true},
      // Values no run of the game writes are read as the nearest it can hold.
      {"lives stored below zero count as none", ago(5), INT_MIN, 200, 1, 960, false},
      {"lives stored above the cap count as the cap", ago(5), INT_MAX, 200, 5, 200, false},
      {"a timer stored beyond one period counts as one period", ago(5), 3, 1e30f, 3, 660, false},
      {"a timer that is not a number is not primed", ago(5), 3, std::nanf(""), 3, 660, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Time stands still from before the start, so the time away is exactly what the case's exit
    // text says.
    FrozenClock clock(now);
    auto game = StartGame(GameSetup{}, [&] {
      PlayerPrefs::SetInt("Lauched", 1);
      PlayerPrefs::SetInt("Lifes", c.livesBefore);
      PlayerPrefs::SetFloat("RestLifeTimer", c.timerLeft);
      PlayerPrefs::SetString("DateOfExit", c.exitText);
    });
    game->RunFrame();
    EXPECT_EQ(InitScript::Lifes, c.livesAfter);
    EXPECT_NEAR(InitScript::RestLifeTimer, c.timerAfter, 0.1);
    // With full lives there is no countdown to compare, so the label is read only below the cap.
    if (c.livesAfter < 5) {  // the countdown label tells the same time, to the second
      int minutes = -1, seconds = -1;
      const std::string label = LIFESAddCounter::TimeText();
      ASSERT_EQ(std::sscanf(label.c_str(), "%d:%d", &minutes, &seconds), 2) << label;
      EXPECT_NEAR(minutes * 60 + seconds, c.timerAfter, 1.0) << label;
    }
    // Only an exit that cannot be used is replaced at the start; a usable one keeps its text while
    // the game runs.
    EXPECT_EQ(PlayerPrefs::GetString("DateOfExit"), c.freshExit ? now.ToString() : c.exitText);
  }
  Culture::ResetCurrent();
}

// One way of leaving the game, with the timer value in memory at that moment and the value
// expected in the store afterwards.
struct ExitCase {
  const char* what;
  std::function<void(HeadlessGame&)> leave;
  float timer;
  float storedTimer;
};

TEST(PlayerState, PausingQuittingAndClosingStoreTheLivesTheTimerAndTheTime) {
  const DateTime now{2026, 3, 1, 9, 30, 0};
  const auto pause = [](HeadlessGame& g) { g.world().ApplicationPause(true); };
  const auto quit = [](HeadlessGame& g) { g.world().ApplicationQuit(); };
  // Closing is played by switching off the player state's own object, so the game passed in is not
  // needed.
  const auto close = [](HeadlessGame&) { InitScript::Instance->gameObject()->SetActive(false); };
  const ExitCase cases[] = {
      {"pause with the timer running", pause, 300, 300},
      {"pause with the timer stopped keeps the stored seconds", pause, 0, 777},
      {"quit with the timer stopped keeps the stored seconds", quit, 0, 777},
      {"quit with the timer running", quit, 42.5f, 42.5f},
      {"closing stores the timer whatever it holds", close, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The game starts an hour before it is left. A stored exit equal to the later time can then
    // only have been written on leaving, not at the start.
    FrozenClock clock(now.AddSeconds(-3600));
    auto game = StartGame(GameSetup{});
    Clock::SetNowForTests(now);
    // 777 is a marker that no case holds in its running timer, so it shows whether the stored
    // seconds were kept or overwritten. It is saved at once, so the check for unsaved changes
    // below speaks only of what leaving wrote.
    PlayerPrefs::SetFloat("RestLifeTimer", 777);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Set in memory only, past the operations that store it, so the stored 2 must come from
    // leaving.
    InitScript::Lifes = 2;
    InitScript::RestLifeTimer = c.timer;
    c.leave(*game);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("RestLifeTimer"), c.storedTimer);
    EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("DateOfExit"), now.ToString());
    EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());
  }
}

TEST(PlayerState, AnInterstitialRuleFallsDueOnEveryNthEntryIntoItsState) {
  ScriptedAdsInPlace network;
  ScriptedAds& ads = *network.ads;
  LogCapture log;
  auto game = StartGame(GameSetup{});
  InitScript* player = InitScript::Instance;
  // The player state's own interstitial comes after the advertising slot's.
  ASSERT_EQ(ads.adUnits.size(), 2u);
  EXPECT_EQ(ads.latest->requests, 1) << "requested at start";
  // The interstitial requested at start fails, so nothing is ready to show when the rule first
  // falls due.
  ads.latest->OnAdFailedToLoad.Invoke("no fill");
  EXPECT_TRUE(log.Contains("HandleInterstitialFailedToLoad event received with message: no fill"));

  // Each rule holds a state, an ad type, the number of entries between turns and the entries
  // counted so far. The second rule belongs to another network and the third has an interval of 0,
  // so only the first can produce the turns collected below.
  player->adsEvents = {{GameState::GameOver, AdType::AdmobInterstitial, 3, 0},
                       {GameState::GameOver, AdType::Appodeal, 1, 0},
                       {GameState::Win, AdType::AdmobInterstitial, 0, 0}};
  std::vector<int> due, shownAt;
  // Turns fall on entries 3, 6 and 9. At 3 nothing is loaded, from 5 on one is ready and is shown
  // at 6, and at 9 its replacement has not been reported as loaded, so 6 is the only showing.
  for (int i = 1; i <= 9; ++i) {
    if (i == 5) {
      ads.latest->loaded = true;  // the one requested at start arrives late
      ads.latest->OnAdLoaded.Invoke();
    }
    // The log is emptied on every round so that a message found below belongs to this entry.
    log.Clear();
    const int shows = ads.shows;
    player->CheckAdsEvents(GameState::GameOver);
    player->CheckAdsEvents(GameState::Map);
    player->CheckAdsEvents(GameState::Win);
    if (log.Contains("show Google mobile ads Interstitial in Map")) due.push_back(i);
    if (ads.shows > shows) shownAt.push_back(i);
  }
  // Missing the 3rd (not loaded yet) does not move the next turn to the 4th.
  EXPECT_EQ(due, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(shownAt, std::vector<int>{6});
  // A fresh interstitial for the same unit was requested right after the one shown.
  ASSERT_EQ(ads.adUnits.size(), 3u);
  EXPECT_EQ(ads.adUnits[2], ads.adUnits[1]);
  EXPECT_EQ(ads.latest->requests, 1);
  // Each rule counts the entries into its own state, nine here, whether or not an ad was shown.
  // The entries into Map match no rule and add to none.
  EXPECT_EQ(player->adsEvents[0].calls, 9);
  EXPECT_EQ(player->adsEvents[1].calls, 9);
  EXPECT_EQ(player->adsEvents[2].calls, 9);

  log.Clear();
  player->adsEvents = {{GameState::Win, AdType::AdmobInterstitial, 0, 0}};
  player->CheckAdsEvents(GameState::Win);
  player->CheckAdsEvents(GameState::Win);
  EXPECT_THAT(log.lines(), ::testing::Contains(ErrorLine("has everyLevel 0; it must be 1 or more")).Times(1))
      << "a rule that can never fall due is reported once";

  // The ad is loaded and the rule is due on every entry, so the switch alone holds the showing
  // back; the total stays at the one from the sixth entry.
  player->enableGoogleMobileAds = false;
  ads.latest->loaded = true;
  player->adsEvents = {{GameState::GameOver, AdType::AdmobInterstitial, 1, 0}};
  player->CheckAdsEvents(GameState::GameOver);
  EXPECT_EQ(ads.shows, 1);
}

struct RewardCase {
  const char* what;
  RewardedAdsType reward;
  const char* shop;
  int livesAfter;
  int gemsAfter;
  bool heart;
};

// The network's callback only raises a flag, and the next frame grants the reward and opens the
// window. Three lives are spent first: the lives video fills 2 back up to 5, while the gems video
// leaves them at 2 and turns 20 gems into 23.
TEST(PlayerState, AWatchedVideoPaysItsRewardOnTheNextFrame) {
  const RewardCase cases[] = {
      {"lives", RewardedAdsType::GetLifes, "LiveShop", 5, 20, true},
      {"gems", RewardedAdsType::GetGems, "GemsShop", 2, 23, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedAdsInPlace network;
    auto game = StartGame(GameSetup{});
    InitScript& p = *InitScript::Instance;
    p.rewardedGems = 3;
    p.SpendLife(3);
    ASSERT_TRUE(ShowPopup(c.shop));
    game->RunFrames(30);
    p.currentReward = c.reward;
    p.ShowRewardedAds();
    // The loading screen's second, then the video ends and pays out.
    for (int i = 0; i < 120 && !p.rewardedADSFinisged; ++i) game->RunFrame();
    EXPECT_TRUE(p.rewardedADSFinisged);
    EXPECT_EQ(InitScript::Lifes, 2) << "nothing is granted inside the network's callback";
    game->RunFrame();
    EXPECT_FALSE(p.rewardedADSFinisged);
    EXPECT_EQ(InitScript::Lifes, c.livesAfter);
    EXPECT_EQ(InitScript::Gems, c.gemsAfter);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), c.gemsAfter);
    ASSERT_TRUE(Shown("Reward"));
    auto* icon = FindPopup("CanvasGlobal", "Reward")->GetComponent<RewardIcon>();
    ASSERT_NE(icon, nullptr);
    // The second picture is the heart and the first the gems; the amount is shown for gems alone.
    EXPECT_EQ(icon->icon->sprite, icon->sprites[c.heart ? 1 : 0]);
    EXPECT_EQ(icon->GemsCount->gameObject()->activeSelf(), !c.heart);
    if (!c.heart) {
      EXPECT_EQ(icon->GemsCount->text, "3");
    }
    game->RunFrames(60);
    EXPECT_FALSE(Shown(c.shop)) << "the shop closes";
    ASSERT_TRUE(game->TapElement(FindPopup("CanvasGlobal", "Reward")->Find("Image/Ok")));
    game->RunFrames(60);
    EXPECT_FALSE(Shown("Reward")) << "its button puts it away";
  }

  // Closed before its end: nothing is granted, nothing is shown.
  ScriptedAdsInPlace network;
  network.ads->watchedToTheEnd = false;
  auto game = StartGame(GameSetup{});
  InitScript& p = *InitScript::Instance;
  p.SpendLife(1);
  p.currentReward = RewardedAdsType::GetLifes;
  p.ShowRewardedAds();
  // Long enough for the loading screen's second and the video. The count of one video shows that
  // it really ran, so the 4 lives left are not just the result of nothing having started.
  game->RunSeconds(2.5);
  EXPECT_EQ(network.ads->videos, 1);
  EXPECT_EQ(InitScript::Lifes, 4);
  EXPECT_FALSE(Shown("Reward"));
}

TEST(PlayerState, AVideoWatchedOnTheContinueOfferContinuesTheLevel) {
  ScriptedAdsInPlace network;
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  // With the limit at 0, the value found after the continue is exactly the extra moves granted.
  lm->level.Limit = 0;
  lm->gameStatus(GameState::PreFailed);
  AnimationManager* offer = FindPopup("CanvasGlobal", "PreFailed")->GetComponent<AnimationManager>();
  // The offer has to finish opening and come to rest before the video is asked for; the limit of
  // 300 frames turns an offer that never settles into a failure.
  for (int i = 0; i < 300 && !offer->held(); ++i) f.game().RunFrame();
  ASSERT_TRUE(offer->held());
  InitScript& p = *InitScript::Instance;
  p.currentReward = RewardedAdsType::GetGoOn;
  p.ShowRewardedAds();
  f.game().RunSeconds(1.2);
  EXPECT_EQ(lm->level.Limit, lm->flow.ExtraFailedMoves);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_FALSE(Shown("Reward")) << "a continue has no reward window";
}

TEST(PlayerState, TheOnlineSavesQuestionsReachThePlayerStateWhileItIsThere) {
  {
    LogCapture log;
    auto game = StartGame(GameSetup{});
    EXPECT_FALSE(Shown("ConflictDataMessage"));
    GameDataManager::DataConflict.Invoke();
    EXPECT_TRUE(Shown("ConflictDataMessage"));
    EXPECT_FALSE(Shown("NewAccountMessage"));
    GameDataManager::ContinueOrBeginFromStart.Invoke();
    EXPECT_TRUE(Shown("NewAccountMessage"));
  }
  // The game was destroyed at the end of the block above and must have taken its handlers off both
  // events, which outlive it. A handler left behind would call into a player state that is gone.
  EXPECT_TRUE(GameDataManager::DataConflict.empty());
  EXPECT_TRUE(GameDataManager::ContinueOrBeginFromStart.empty());
}

}  // namespace
}  // namespace bg::testing
