// The player state around the game flow: first-launch lives and gems, lives given back over the
// time the game was closed, and the interstitial rules counted at game-state changes.
#include <functional>
#include <string>

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "support/board_fixture.h"

namespace bg::testing {
namespace {

std::unique_ptr<HeadlessGame> StartGame(const GameSetup& setup, const std::function<void()>& storedBefore = {}) {
  auto game = std::make_unique<HeadlessGame>(setup);
  if (storedBefore) storedBefore();
  game->session().StartGameScene();
  game->RunFrame();
  return game;
}

TEST(PlayerState, TheFirstLaunchGivesFullLivesAndTheWelcomeGemsOnce) {
  TempDataDir dir;
  GameSetup setup;
  setup.prefsPath = (dir.path() / "prefs.db").string();
  {
    auto game = StartGame(setup);
    EXPECT_EQ(InitScript::Lifes, 5);
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_EQ(PlayerPrefs::GetInt("Lauched"), 1);
    InitScript::Instance->SpendLife(1);
    InitScript::Instance->SpendGems(12);
  }
  auto again = StartGame(setup);
  EXPECT_EQ(InitScript::Lifes, 4);
  EXPECT_EQ(InitScript::Gems, 8);
}

struct AwayCase {
  const char* what;
  double minutesAway;
  float timerLeft;
  int livesAfter;
  bool timerRuns;
};

TEST(PlayerState, LivesComeBackForTheTimeTheGameWasClosed) {
  const DateTime now{2026, 12, 23, 12, 0, 0};
  const AwayCase cases[] = {
      {"ten minutes with 200 s left: one life, a fresh period", 10, 200, 4, true},
      {"thirty minutes: at most one life", 30, 0, 4, true},
      {"forty minutes refill both missing lives", 40, 0, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clock::SetNowForTests(now);
    auto game = StartGame(GameSetup{}, [&] {
      PlayerPrefs::SetInt("Lauched", 1);
      PlayerPrefs::SetInt("Lifes", 3);
      PlayerPrefs::SetFloat("RestLifeTimer", c.timerLeft);
      PlayerPrefs::SetString("DateOfExit", now.AddSeconds(-c.minutesAway * 60).ToString());
    });
    game->RunFrame();
    EXPECT_EQ(InitScript::Lifes, c.livesAfter);
    if (c.timerRuns)
      EXPECT_NEAR(InitScript::RestLifeTimer, 960, 1);
    else
      EXPECT_EQ(InitScript::RestLifeTimer, 0);
    Clock::Reset();
  }
}

TEST(PlayerState, AnInterstitialRuleFallsDueOnEveryNthEntryIntoItsState) {
  auto game = StartGame(GameSetup{});
  InitScript* player = InitScript::Instance;
  player->adsEvents = {{GameState::GameOver, AdType::AdmobInterstitial, 3, 0}, {GameState::GameOver, AdType::Appodeal, 1, 0}};
  LogCapture log;
  std::vector<int> due;
  for (int i = 1; i <= 7; ++i) {
    log.Clear();
    player->CheckAdsEvents(GameState::GameOver);
    player->CheckAdsEvents(GameState::Map);
    if (log.Contains("show Google mobile ads Interstitial in ")) due.push_back(i);
  }
  EXPECT_EQ(due, (std::vector<int>{3, 6}));
  EXPECT_EQ(player->adsEvents[0].calls, 7);
  EXPECT_EQ(player->adsEvents[1].calls, 7);
}

}  // namespace
}  // namespace bg::testing
