// The windows by name: each one there, opening and closing, the back key putting away the window
// in front (and on the map, one press at a time), the next level after a win with and without a
// network, the help book, settings that outlast the game, the video buttons' rewards, the
// game-over window, and the boosts chosen on the play window appearing on the first board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/boost_shop.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/manager_advertising.h"
#include "support/flow_game.h"
#include "support/hud_helpers.h"
#include "support/map_helpers.h"
#include "support/scripted_ads.h"
#include "ui/tutorial.h"

namespace bg::testing {
namespace {

// The half second lets a window opened or closed by the tap finish moving before the test looks. A
// failed ASSERT here ends only this helper, not the test that called it, so callers go on to check
// the outcome themselves. The message copes with a missing object.
void Tap(FlowGame& f, GameObject* g) {
  ASSERT_TRUE(f.game().TapElement(g)) << (g ? g->name : "<missing>");
  f.game().RunSeconds(0.5);
}

GameObject* UiWindow(World& w, const std::string& layer, const std::string& name) { return FindUI(w, layer, name); }

TEST(Windows, EveryWindowIsThereByItsNameAndOpensAndCloses) {
  const struct {
    const char* name;
    const char* layer;
    bool backKey;
  } cases[] = {
      {"MenuPlay", "CanvasGlobal", true},        {"MenuPause", "CanvasGlobal", false},
      {"Settings", "CanvasGlobal", true},        {"GemsShop", "CanvasGlobal", true},
      {"LiveShop", "CanvasGlobal", true},        {"BoostShop", "CanvasGlobal", true},
      {"BoostInfo", "CanvasGlobal", true},       {"Tutorial", "CanvasGlobal", false},
      {"Reward", "CanvasGlobal", true},          {"MenuFailed", "CanvasGlobal", false},
      {"MenuComplete", "CanvasGlobal", false},   {"GameComplete", "CanvasGlobal", false},
      {"Loading", "CanvasGlobal", false},        {"FacebookInfoMessage", "CanvasGlobal", true},
      {"PurchaseConfirm", "CanvasGlobal", true}, {"NoVideo", "CanvasGlobal", true},
      {"MenuGameOver", "Canvas", false},         {"PrePlay", "Canvas", false},
  };
  // One game serves all the rows, so each row has to leave its window closed and the game back on
  // the map before the next begins.
  FlowGame f;
  NameSounds({"swish"}, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* w = UiWindow(f.world(), c.layer, c.name);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetComponent<AnimationManager>(), nullptr);
    EXPECT_FALSE(Shown(w)) << "every window starts closed";
    // Emptied just before opening, so that a whoosh found afterwards belongs to this window.
    f.game().audio().TakeSounds();
    w->SetActive(true);
    f.game().RunSeconds(0.4);
    const auto opened = f.game().audio().TakeSounds();
    // The goal banner takes no part in the key and sound checks: it is up after 0.4 seconds and
    // must have gone by itself three seconds later.
    if (std::string(c.name) == "PrePlay") {
      EXPECT_TRUE(Shown(w));  // the goal banner goes by itself
      f.game().RunSeconds(3);
      EXPECT_FALSE(Shown(w));
      continue;
    }
    EXPECT_TRUE(Shown(w));
    // Every window but the waiting picture opens with a whoosh.
    EXPECT_EQ(std::find(opened.begin(), opened.end(), "swish1") != opened.end(), std::string(c.name) != "Loading");
    // Pressed as in a level held by a window, so that a press no window takes does not leave the map.
    f.lm()->flow.GameStatus = GameState::WaitAfterClose;
    f.game().PressKey(KeyCode::Escape);
    f.game().RunSeconds(0.4);
    // The hold was only for the key press; the rows that follow expect the map again.
    f.lm()->flow.GameStatus = GameState::Map;
    EXPECT_EQ(Shown(w), !c.backKey);
    // Lowered by hand so that a press that closed this window is not still on record when the next
    // row presses the key.
    AnimationManager::PopupClosedByEscape = false;
    // Windows that ignored the key are still open here and are closed through their own CloseMenu
    // instead.
    if (Shown(w)) {
      w->GetComponent<AnimationManager>()->CloseMenu();
      f.game().RunSeconds(0.4);
      EXPECT_FALSE(Shown(w));
    }
    // Closing the completion window leads on to the next level's play window.
    if (GameObject* next = Window(f.world(), "MenuPlay"); Shown(next)) {
      next->SetActive(false);
      f.lm()->gameStatus(GameState::Map);
    }
  }
}

// The path of an object below `root`, as the scenario runner's click names it.
std::string PathBelow(const GameObject* root, const GameObject* g) {
  // Climbs from the object towards the root, putting each name in front: "/Boost2", then
  // "/Image/Boost2", and at the end the first slash is dropped to give "Image/Boost2", which Find
  // takes. For the root itself the path is empty.
  std::string path;
  for (; g && g != root; g = g->parent()) path = "/" + g->name + path;
  return path.empty() ? path : path.substr(1);
}

// Works in two rounds. The first opens the window once and notes the path of each button; the
// second opens the window in a new game for each path, finds the button again and clicks it.
TEST(Windows, EveryButtonOfEveryWindowTakesAFingersPress) {
  const struct {
    const char* layer;
    const char* name;
  } windows[] = {
      {"CanvasGlobal", "MenuPlay"},        {"CanvasGlobal", "MenuPause"},  {"CanvasGlobal", "Settings"},
      {"CanvasGlobal", "GemsShop"},        {"CanvasGlobal", "LiveShop"},   {"CanvasGlobal", "BoostShop"},
      {"CanvasGlobal", "BoostInfo"},       {"CanvasGlobal", "Tutorial"},   {"CanvasGlobal", "Reward"},
      {"CanvasGlobal", "PreFailed"},       {"CanvasGlobal", "MenuFailed"}, {"CanvasGlobal", "MenuComplete"},
      {"CanvasGlobal", "GameComplete"},    {"CanvasGlobal", "Rate"},       {"CanvasGlobal", "FacebookInfoMessage"},
      {"CanvasGlobal", "PurchaseConfirm"}, {"CanvasGlobal", "NoVideo"},    {"Canvas", "MenuGameOver"}};
  auto open = [](FlowGame& f, const char* layer, const char* name) {
    GameObject* w = UiWindow(f.world(), layer, name);
    // The boost shop is opened through SetBoost, which tells it which boost to sell; the others
    // only need activating.
    if (std::string(name) == "BoostShop")
      w->GetComponent<BoostShop>()->SetBoost(BoostType::Bomb);
    else
      w->SetActive(true);
    f.game().RunSeconds(0.5);  // standing (the failure offer waits for the player here)
    return w;
  };
  for (const auto& win : windows) {
    // Kept as paths and not as pointers, because the game they are read from ends with the block
    // below.
    std::vector<std::string> buttons;
    {
      FlowGame f;
      GameObject* w = open(f, win.layer, win.name);
      for (Button* b : w->GetComponentsInChildren<Button>()) buttons.push_back(PathBelow(w, b->gameObject()));
    }
    // Without this a window with no buttons would pass with nothing pressed.
    EXPECT_FALSE(buttons.empty()) << win.name;
    // Each press on a window of its own, since a button may close it.
    for (const std::string& path : buttons) {
      SCOPED_TRACE(std::string(win.name) + "/" + path);
      FlowGame f;
      GameObject* w = open(f, win.layer, win.name);
      GameObject* g = w->Find(path);
      ASSERT_NE(g, nullptr);
      int pressed = 0;
      // The counter is added beside the button's own handlers, which still run, so the window may
      // close or change during the click.
      g->GetComponent<Button>()->onClick.Subscribe([&pressed] { ++pressed; });
      // Click goes through the screen like a finger, so a picture lying over the button would take
      // the press and leave the count at 0.
      ASSERT_TRUE(f.game().Click(*g));
      EXPECT_EQ(pressed, 1) << "something else lies over the button";
    }
  }
}

// The click is heard as the finger comes down on a button, once, and what the button does follows
// on the release without a second one.
TEST(Windows, AButtonClicksOnceAsTheFingerComesDown) {
  FlowGame f;
  HeadlessGame& game = f.game();
  GameObject* settings = FindUI(f.world(), "MapCanvas", "Settings");
  ASSERT_TRUE(settings);
  UIRect r{};
  ASSERT_TRUE(ComputeUIRect(f.world(), settings, r));
  // The rectangle and the input count height from opposite edges of the screen, so the middle is
  // turned over: on a screen 1000 high, a button from 900 to 940 is pressed at 80.
  const Vector2 at{(r.x0 + r.x1) / 2, static_cast<float>(f.world().screenHeight) - (r.y0 + r.y1) / 2};
  game.audio().TakeSounds();
  // Press and release are sent apart, with a frame between, so that what each one does can be told
  // apart. TapElement would do both in one go.
  f.world().input.Press(at);
  game.RunFrame();
  auto sounds = game.audio().TakeSounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 1);
  // The finger is still down: the click has been heard, but the window waits for the release.
  EXPECT_FALSE(Shown(Window(f.world(), "Settings")));
  f.world().input.Release(at);
  game.RunSeconds(0.5);
  sounds = game.audio().TakeSounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 0);
  EXPECT_TRUE(Shown(Window(f.world(), "Settings")));
}

TEST(BackKey, OnTheMapTheFirstPressPutsAwayTheGemShopAndTheSecondLeavesTheMap) {
  FlowGame f;
  // Set up before any key is pressed, since the log is how the test learns whether the main menu
  // was asked for.
  LogCapture log;
  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "GemsPill")));
  f.game().RunSeconds(0.5);
  ASSERT_TRUE(Shown(Window(f.world(), "GemsShop")));
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(Window(f.world(), "GemsShop")));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Map);
  // The mark that a window took the press has been lowered again by the game itself; left up, it
  // could affect the second press.
  EXPECT_FALSE(AnimationManager::PopupClosedByEscape);
  EXPECT_FALSE(log.Contains("no scene with build index 1"));
  f.game().PressKey(KeyCode::Escape);
  f.game().RunFrame();
  // The main menu is another scene; until it is part of the game, asking for it is logged.
  EXPECT_TRUE(log.Contains("no scene with build index 1") || f.world().activeSceneIndex() == 1);
}

// The first part peels a stack of three windows one press at a time; the second puts the pause
// window in front, which ignores the key, and checks that the press does not fall through to the
// window behind.
TEST(BackKey, EachPressPutsAwayOnlyTheWindowInFrontAndAWindowThatHoldsTheGameTakesNone) {
  FlowGame f;
  LogCapture log;
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  f.game().RunSeconds(0.5);
  Tap(f, Window(f.world(), "MenuPlay")->Find("Image/Boost2"));
  ASSERT_TRUE(Shown(Window(f.world(), "BoostShop")));
  // The boost shop over the play window over the mini-map: one press, one window, front first.
  const std::vector<const char*> stack = {"MiniMap", "MenuPlay", "BoostShop"};
  // After `closed` presses the windows with i + closed < 3 remain. After the first press that is
  // MiniMap (0) and MenuPlay (1), while BoostShop (2) has gone; after the third none is left.
  for (size_t closed = 1; closed <= stack.size(); ++closed) {
    f.game().PressKey(KeyCode::Escape);
    f.game().RunSeconds(0.5);
    for (size_t i = 0; i < stack.size(); ++i)
      EXPECT_EQ(Shown(Window(f.world(), stack[i])), i + closed < stack.size()) << stack[i] << " after " << closed;
  }
  EXPECT_FALSE(log.Contains("no scene with build index 1")) << "a press that put a window away does not leave the map";

  // The pause window in front of a window that takes the key: the press is for the pause window,
  // which takes none.
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  f.game().RunSeconds(0.5);
  // Activated last, so it stands in front of the play window.
  Window(f.world(), "MenuPause")->SetActive(true);
  f.game().RunSeconds(0.5);
  f.lm()->flow.GameStatus = GameState::WaitAfterClose;
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_TRUE(Shown(Window(f.world(), "MenuPause")));
  EXPECT_TRUE(Shown(Window(f.world(), "MenuPlay")));
}

// One press could be read twice, by the shop as close and by the level as pause. The mark
// PopupClosedByEscape must be down again afterwards, or the second press, which should pause,
// might be lost.
TEST(BackKey, InPlayAPressThatPutsAwayAShopDoesNotAlsoPause) {
  BoardFixture f(PlainLevel());
  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "Canvas", "Bomb")));
  f.game().RunSeconds(0.5);
  ASSERT_TRUE(Shown(Window(f.world(), "BoostShop")));
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(Window(f.world(), "BoostShop")));
  EXPECT_FALSE(Shown(Window(f.world(), "MenuPause")));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
  EXPECT_FALSE(AnimationManager::PopupClosedByEscape);
  // With nothing left to put away, the next press pauses.
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.5);
  EXPECT_TRUE(Shown(Window(f.world(), "MenuPause")));
}

// Both runs win level 1 and press Next. Offline the waiting picture is gone within 0.6 seconds and
// no ad is shown; online the picture and the completion window stay until the interstitial has
// run, and both end on the map with level 2's play window open.
TEST(NextLevel, OfflineTheLoadingPictureShowsForAMomentAndOnlineTheInterstitialIsWaitedFor) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    // Declared before the game, so the scripted ads are there when the game starts and are taken
    // down only after it has ended.
    ScriptedAdsInPlace ads;
    GameSetup setup;
    setup.network = online;
    FlowGame f({}, setup);
    LevelManager* lm = f.lm();
    lm->flow.currentLevel = 1;
    lm->gameStatus(GameState::Win);
    GameObject* done = Window(f.world(), "MenuComplete");
    GameObject* loading = Window(f.world(), "Loading");
    // The cast holds because the scripted ads supply the slots here; at() throws if no slot has
    // been made.
    auto* slot = static_cast<ScriptedAds::Interstitial*>(AdMobWrapper::AdMobInterstitial::InterstitialAds.at(0).get());
    // The ad is marked as loaded and the news sent by hand, in both runs, so that offline it is
    // the missing network and not a missing ad that keeps it from showing.
    slot->loaded = true;
    slot->OnAdLoaded.Invoke();
    f.game().RunSeconds(0.5);
    ASSERT_TRUE(f.game().TapElement(done->Find("Image/Next")));
    ASSERT_TRUE(f.game().TapElement(done->Find("Image/Next")));  // a second press starts nothing more
    EXPECT_TRUE(Shown(loading)) << "the press shows at once that the next level is on its way";
    f.game().RunSeconds(0.6);
    EXPECT_EQ(Shown(loading), online) << "online it stays until the interstitial's sequence has ended";
    if (online) {
      EXPECT_TRUE(f.world().Find("ManagerAdvertising/LoadingScreen"));
      // About 1.6 seconds after the press the ad has been shown once, even though Next was tapped
      // twice; a second later the advertising's own loading screen is gone as well.
      f.game().RunSeconds(1);
      EXPECT_EQ(ads.ads->shows, 1);
      EXPECT_TRUE(Shown(done)) << "the window stays while the interstitial's sequence runs";
      f.game().RunSeconds(1);
      EXPECT_FALSE(f.world().Find("ManagerAdvertising/LoadingScreen"));
    } else {
      EXPECT_EQ(ads.ads->shows, 0);
    }
    f.game().RunSeconds(0.4);
    EXPECT_FALSE(Shown(loading));
    EXPECT_FALSE(Shown(done));
    EXPECT_EQ(lm->gameStatus(), GameState::Map);
    // The level just won was 1, so the one opened next is 2.
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);
    EXPECT_TRUE(Shown(Window(f.world(), "MenuPlay")));
  }
}

TEST(HelpBook, PagesStopAtBothEndsAndOkGoesBackToWhatThePlayerWasDoing) {
  BoardFixture f(PlainLevel());
  World& w = f.world();
  // The help is reached from a paused level, so Ok has to lead back to play and not to the pause
  // window.
  f.game().PressKey(KeyCode::Escape);
  f.game().RunSeconds(0.6);
  ASSERT_EQ(f.lm()->gameStatus(), GameState::Pause);
  ASSERT_TRUE(f.game().TapElement(Window(w, "MenuPause")->Find("Image/Help")));
  f.game().RunSeconds(0.6);
  GameObject* help = Window(w, "Tutorial");
  ASSERT_TRUE(Shown(help));
  EXPECT_FALSE(Shown(Window(w, "MenuPause")));
  auto* book = help->GetComponent<Tutorial>();
  const int pages = static_cast<int>(book->sprites.size());
  ASSERT_GT(pages, 1);
  auto page = [&] { return TextOf(help->Find("Image/PageNumber")); };
  EXPECT_EQ(page(), "1 / " + std::to_string(pages));
  EXPECT_EQ(TextOf(help->Find("Image/Text")), Localisation::GetString(book->texts[0]));
  // Back on the first page leaves the index at 0.
  ASSERT_TRUE(f.game().TapElement(help->Find("Image/Back")));
  EXPECT_EQ(book->i, 0);
  // Reaching the last page takes pages - 1 presses, so this makes three more than needed; the
  // index has to stop at the last page and not run past the list or start over.
  for (int k = 0; k < pages + 2; ++k) ASSERT_TRUE(f.game().TapElement(help->Find("Image/Next")));
  EXPECT_EQ(book->i, pages - 1);
  EXPECT_EQ(page(), std::to_string(pages) + " / " + std::to_string(pages));
  EXPECT_EQ(TextOf(help->Find("Image/Text")), Localisation::GetString(book->texts.back()));
  // Each page is shown at its own size.
  const auto* rect = help->Find("Image/Page")->GetComponent<RectTransform>();
  EXPECT_EQ(rect->size.x, static_cast<float>(book->sprites.back()->image()->width));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::WaitAfterClose) << "the level is held while the help is read";
  // Noted while the level is held and compared after Ok, to show that reading the help cost
  // nothing of the limit.
  const int limit = f.lm()->level.Limit;

  ASSERT_TRUE(f.game().TapElement(help->Find("Image/Ok")));
  f.game().RunSeconds(0.5);
  EXPECT_FALSE(Shown(help));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
  // Pausing must not leave the clock stopped once the player is back in the level.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(f.lm()->level.Limit, limit);

  // Read from the map's settings, it leads back to the map.
  FlowGame g;
  ASSERT_TRUE(g.game().TapElement(FindUI(g.world(), "MapCanvas", "Settings")));
  g.game().RunSeconds(0.5);
  Tap(g, Window(g.world(), "Settings")->Find("Image/Help"));
  ASSERT_TRUE(Shown(Window(g.world(), "Tutorial")));
  Tap(g, Window(g.world(), "Tutorial")->Find("Image/Ok"));
  EXPECT_EQ(g.lm()->gameStatus(), GameState::Map);
  EXPECT_FALSE(Shown(Window(g.world(), "Tutorial")));

  // On the map the back key puts the book away, as its Ok does, and stays on the map.
  Tap(g, FindUI(g.world(), "MapCanvas", "Settings"));
  Tap(g, Window(g.world(), "Settings")->Find("Image/Help"));
  ASSERT_TRUE(Shown(Window(g.world(), "Tutorial")));
  // The first press only closes the book; the scene name tells whether it also left the map, which
  // is left for the second press to do.
  g.game().PressKey(KeyCode::Escape);
  g.game().RunSeconds(0.5);
  ASSERT_EQ(g.world().activeSceneName(), "game") << "the press that put the book away did not leave the map";
  EXPECT_FALSE(Shown(Window(g.world(), "Tutorial")));
  EXPECT_EQ(g.lm()->gameStatus(), GameState::Map);
  g.game().PressKey(KeyCode::Escape);
  g.game().RunSeconds(0.5);
  EXPECT_NE(g.world().activeSceneName(), "game") << "the next press leaves the map";
}

TEST(Settings, TheSwitchesOutlastTheGame) {
  TempDir dir{"bg_settings"};
  GameSetup setup;
  // Both games are given the same preferences file, which is the only thing that links them.
  setup.prefsPath = (dir.path() / "prefs.db").string();
  {
    // The first game lives in a block of its own, so it has ended before the second one opens the
    // file.
    FlowGame f({}, setup);
    ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "Settings")));
    f.game().RunSeconds(0.5);
    GameObject* settings = Window(f.world(), "Settings");
    ASSERT_TRUE(Shown(settings));
    EXPECT_FALSE(Shown(settings->Find("Image/Sound/SoundOff")));
    // Each tap turns its switch over: sound and music start on and are both off when this game
    // ends.
    Tap(f, settings->Find("Image/Sound"));
    Tap(f, settings->Find("Image/Music"));
    EXPECT_TRUE(Shown(settings->Find("Image/Music/MusicOff")));
  }
  FlowGame f({}, setup);
  // Checked before the settings window is opened, so the saved choice must have been applied as
  // the game started and not by the window.
  EXPECT_EQ(SoundBase::Instance->volume, 0);
  EXPECT_EQ(MusicBase::Instance->volume, 0);
  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "Settings")));
  f.game().RunSeconds(0.5);
  GameObject* settings = Window(f.world(), "Settings");
  EXPECT_TRUE(Shown(settings->Find("Image/Sound/SoundOff")));
  EXPECT_TRUE(Shown(settings->Find("Image/Music/MusicOff")));
  Tap(f, settings->Find("Image/Sound"));
  // Switching back on has to reach both the saved value and the volume in use.
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 0), 1);
  EXPECT_EQ(SoundBase::Instance->volume, 1);
}

// Each row starts from 20 gems and 3 lives. Watched to the end, the gem shop's video pays one gem,
// the life shop's brings the lives back to 5, and the failure offer's gives five more moves; a
// video closed early or refused pays nothing.
TEST(VideoButtons, EachWindowsVideoPaysItsOwnReward) {
  const struct {
    const char* window;
    bool watched;
    int gems, lives;
    bool offerAgain;
    bool refused = false;
  } cases[] = {
      {"GemsShop", true, 21, 3, false},
      {"LiveShop", true, 20, 5, false},
      {"GemsShop", false, 20, 3, false},
      {"PreFailed", true, 20, 3, false},
      // A continue no video paid for: the offer stands again rather than the level waiting on nothing.
      {"PreFailed", false, 20, 3, true},
      // The player asked first says no: no video, and the continue offer is still there.
      {"PreFailed", false, 20, 3, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + (c.watched ? " watched" : " closed early"));
    ScriptedAdsInPlace ads;
    ads.ads->watchedToTheEnd = c.watched;
    BoardFixture f(PlainLevel());
    // Two lives are spent first, since with full lives a reward of lives could not be seen.
    InitScript::Instance->SpendLife(2);
    World& w = f.world();
    const bool offer = std::string(c.window) == "PreFailed";
    if (offer) {
      // The failure offer is reached as in play, by running out of moves and having the level
      // judged, because its outcome depends on the level's state. The shops are simply opened.
      f.lm()->level.Limit = 0;
      f.lm()->CheckWinLose();
    } else {
      Window(w, c.window)->SetActive(true);
    }
    GameObject* window = Window(w, c.window);
    f.game().RunSeconds(0.6);
    // The offer has its Video button directly below the window, the shops below their Image.
    ASSERT_TRUE(f.game().TapElement(offer ? window->Find("Video") : window->Find("Image/Video")));
    if (offer) {
      // The continue's video is asked about first, over the offer.
      f.game().RunSeconds(0.3);
      EXPECT_TRUE(Shown(window));
      ASSERT_TRUE(ManagerAdvertising::instance->offerShown());
      GameObject* answer =
          FindObject(c.refused ? "Button_Refuse_RewardedVideo_Offer" : "Button_Accept_RewardedVideo_Offer");
      ASSERT_TRUE(answer);
      ASSERT_TRUE(f.game().TapElement(answer));
      EXPECT_FALSE(ManagerAdvertising::instance->offerShown());
    }
    // The loading screen's second, the video, its outcome and the reward.
    f.game().RunSeconds(1.3);
    EXPECT_EQ(Shown(window), c.offerAgain) << "the window goes while the video plays";
    // Refusing means no video is started at all, unlike one closed early, which counts as played
    // but pays nothing.
    EXPECT_EQ(ads.ads->videos, c.refused ? 0 : 1);
    EXPECT_EQ(InitScript::Gems, c.gems);
    EXPECT_EQ(InitScript::Lifes, c.lives);
    // The reward window belongs to the shops; a paid continue goes straight back to the level.
    EXPECT_EQ(Shown(Window(w, "Reward")), c.watched && !offer);
    if (offer) {
      EXPECT_EQ(f.lm()->gameStatus(), c.watched ? GameState::Playing : GameState::PreFailed);
      // The limit was at 0, so the 5 are the added moves.
      EXPECT_EQ(f.lm()->level.Limit, c.watched ? 5 : 0);
      EXPECT_EQ(Shown(window->Find("Video")), c.offerAgain) << "an offer standing again has its video button";
    }
  }
}

TEST(VideoButtons, TheContinueOffersCountdownWaitsWhileThePlayerIsAskedAboutTheVideoAndWatchesIt) {
  ScriptedAdsInPlace ads;
  ads.ads->watchedToTheEnd = false;
  BoardFixture f(PlainLevel());
  f.lm()->level.Limit = 0;
  f.lm()->CheckWinLose();
  GameObject* offer = Window(f.world(), "PreFailed");
  f.game().RunSeconds(0.6);
  AnimationManager* am = offer->GetComponent<AnimationManager>();
  ASSERT_TRUE(Held(offer));
  // Read before the tap as the measure for later: neither the question nor the wait may use up the
  // player's time.
  const float left = am->giveUpLeft();
  ASSERT_TRUE(f.game().TapElement(offer->Find("Video")));
  f.game().RunSeconds(30);  // longer than the whole countdown
  ASSERT_TRUE(ManagerAdvertising::instance->offerShown());
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PreFailed) << "the level is not lost while the player decides";
  // The small allowance covers the moment between reading the time and the question coming up.
  EXPECT_NEAR(am->giveUpLeft(), left, 0.05f);
  // The video is then closed early, so the level must still be waiting on the offer, neither lost
  // nor continued.
  ASSERT_TRUE(f.game().TapElement(FindObject("Button_Accept_RewardedVideo_Offer")));
  f.game().RunSeconds(1.3);  // the video, closed early: the offer stands again
  EXPECT_TRUE(Shown(offer));
  EXPECT_EQ(f.lm()->gameStatus(), GameState::PreFailed);
}

TEST(VideoButtons, WithNoVideoToShowTheWindowStaysAndSaysSo) {
  // No ad network is in place: no video can come.
  for (const char* name : {"GemsShop", "LiveShop", "PreFailed"}) {
    SCOPED_TRACE(name);
    BoardFixture f(PlainLevel());
    InitScript::Instance->SpendLife(2);
    World& w = f.world();
    const bool offer = std::string(name) == "PreFailed";
    if (offer) {
      f.lm()->level.Limit = 0;
      f.lm()->CheckWinLose();
    } else {
      Window(w, name)->SetActive(true);
    }
    GameObject* window = Window(w, name);
    f.game().RunSeconds(0.6);
    // Read for every window, though only the offer's countdown is compared further down.
    const float leftBefore = window->GetComponent<AnimationManager>()->giveUpLeft();
    ASSERT_TRUE(f.game().TapElement(offer ? window->Find("Video") : window->Find("Image/Video")));
    f.game().RunSeconds(3);
    EXPECT_TRUE(Shown(window)) << "the window the player is in stays";
    ASSERT_TRUE(Shown(Window(w, "NoVideo")));
    EXPECT_FALSE(Shown(Window(w, "Reward")));
    // Nothing was watched, so the 20 gems and 3 lives must be untouched.
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_EQ(InitScript::Lifes, 3);
    if (offer) {
      EXPECT_TRUE(Held(window));
      // Three seconds went by; only the moment of the tap counted.
      EXPECT_GT(window->GetComponent<AnimationManager>()->giveUpLeft(), leftBefore - 0.5f)
          << "the offer waits while the player reads";
    }
    // Closing the message uncovers the window it was opened from, still open, so the player can
    // choose something else.
    Press(f.game(), Window(w, "NoVideo"), "Ok");
    f.game().RunSeconds(0.5);
    EXPECT_FALSE(Shown(Window(w, "NoVideo")));
    EXPECT_TRUE(Shown(window));
  }
}

TEST(GameOver, TheGameOverWindowReplacesTheWindowThatAskedForIt) {
  FlowGame f;
  NameSounds({"gameOver"}, 2);
  GameObject* failed = Window(f.world(), "MenuFailed");
  failed->SetActive(true);
  f.game().audio().TakeSounds();
  // Called directly and checked with no frame run in between: the sound, the closing of the old
  // window and the opening of the new one must all happen within the call.
  failed->GetComponent<AnimationManager>()->ShowGameOver();
  const auto heard = f.game().audio().TakeSounds();
  // NameSounds was asked for two variants of the name, and the second is the one this window
  // plays.
  EXPECT_NE(std::find(heard.begin(), heard.end(), "gameOver2"), heard.end());
  EXPECT_FALSE(Shown(failed));
  GameObject* over = Banner(f.world(), "MenuGameOver");
  EXPECT_TRUE(Shown(over));
  f.game().RunSeconds(0.5);
  Tap(f, over->Find("Ok"));
  EXPECT_FALSE(Shown(over));
}

TEST(PreLevelBoosts, TheBoostsChosenOnThePlayWindowAreOnTheFirstBoardAndSpentOnce) {
  // The stock of two each is handed over as a set-up step of the game, so it is there before the
  // play window is opened.
  FlowGame f([] {
    PlayerPrefs::SetInt("Colorful_bomb", 2);
    PlayerPrefs::SetInt("Packages", 2);
    PlayerPrefs::SetInt("Stripes", 2);
  });
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  GameObject* menu = Window(f.world(), "MenuPlay");
  f.game().RunSeconds(0.5);
  // Boost1 to Boost3 are chosen before Play is pressed; the board that follows is looked at as
  // soon as the level is in play, before any move could make special items.
  for (int k = 1; k <= 3; ++k) Tap(f, menu->Find("Image/Boost" + std::to_string(k)));
  Tap(f, menu->Find("Image/Play"));
  ASSERT_TRUE(RunUntil(f.game(), [&] { return f.lm()->gameStatus() == GameState::Playing; }));
  int bombs = 0, packages = 0, stripes = 0;
  for (Item* it : f.lm()->board.GetItems()) {
    // The list can hold empty places, which are skipped.
    if (!it) continue;
    bombs += it->currentType == ItemsTypes::BOMB;
    packages += it->currentType == ItemsTypes::PACKAGE;
    // Stripes may come in either direction, so both kinds count towards the same total.
    stripes += it->currentType == ItemsTypes::VERTICAL_STRIPPED || it->currentType == ItemsTypes::HORIZONTAL_STRIPPED;
  }
  EXPECT_EQ(bombs, 1);
  // One unit of stock is worth more than one item here: a package or stripes boost puts five on
  // the board, the colour bomb a single one.
  EXPECT_EQ(packages, 5);
  EXPECT_EQ(stripes, 5);
  // Two were owned and one is left, so each choice was paid for once, however many items it put on
  // the board.
  for (const char* key : {"Colorful_bomb", "Packages", "Stripes"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
}

}  // namespace
}  // namespace bg::testing
