// The way into the game: the consent screen on the first start and never again once accepted,
// the splash's first-start settings and launch count, the main menu's rate prompt, back key, exit
// and Play through the loading screen into the map, the map's back key, the level backdrops, the
// social buttons, and the analytics events of a played level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/analytics.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "support/board_fixture.h"
#include "support/hud_helpers.h"
#include "support/recorded_links.h"
#include "support/temp_dir.h"
#include "ui/animation_manager.h"
#include "ui/background.h"
#include "ui/gui_events.h"
#include "ui/main_menu.h"
#include "ui/scene_helpers.h"

namespace bg::testing {
namespace {

// Starts of the game on one preferences file, as a phone keeps it between starts.
class Launches : public ::testing::Test {
 protected:
  Launches() : dir_("bg_startup") {}

  // Writes through a store of its own, straight to the file the next Launch opens. Later rounds
  // call it while the previous game is still up, so the expected counts rely on the seeded values
  // outlasting the close that Launch does first.
  void SeedPrefs(const std::vector<std::pair<std::string, int>>& ints) {
    auto store = PreferencesStore::OpenFile(prefsPath());
    for (const auto& [key, value] : ints) store->SetInt(key, value);
    // A failed ASSERT leaves just this helper, not the test that called it, so the test body would
    // still go on.
    ASSERT_TRUE(store->Save());
  }
  // A start of the game: closed first if it was running.
  void Launch() {
    if (game_) game_->world().ApplicationQuit();
    // The old game is destroyed before the new one is built. Assigning over it would build the new
    // game first, and for a moment two games would share one preferences file.
    game_.reset();
    GameSetup setup;
    setup.prefsPath = prefsPath();
    // The same recorder is handed to each start, so its events add up over the whole test.
    setup.analytics = analytics_;
    game_ = std::make_unique<HeadlessGame>(setup);
    game_->OpenStart();
  }
  // Runs until the scene named `scene` is open and its objects have started; false when that
  // took longer than `seconds`.
  bool RunUntilScene(const std::string& scene, double seconds = 10) {
    // The name is checked before each frame, so a scene that is already open costs no waiting
    // here. Time is counted in sixtieths of a second: the default of 10 allows about 600 frames.
    for (double t = 0; t <= seconds && world().activeSceneName() != scene; t += 1.0 / 60) game_->RunFrame();
    if (world().activeSceneName() != scene) return false;
    game_->RunFrame();
    return true;
  }
  // Straight from the first start to the main menu.
  void ToMainMenu() {
    Launch();
    // Read after Launch, so the answer comes from the game just started. It lets a test seed
    // "Accepted" or leave it out and still reach the menu; the ten seconds below cover both the
    // pause after accepting and the splash.
    if (PlayerPrefs::GetInt("Accepted", 0) != 1) {
      ASSERT_TRUE(Press("CanvasGlobal", "Accept"));
    }
    ASSERT_TRUE(RunUntilScene("mainmenu"));
  }
  bool Press(const std::string& canvas, const std::string& name) {
    return TapUI(*game_, FindUI(world(), canvas, name));
  }
  GameObject* Popup(const char* name) { return FindPopup("CanvasGlobal", name); }
  // A popup that isn't found counts as closed. EXPECT_FALSE(Open(...)) therefore also passes on a
  // misspelled name, and a test should show somewhere that the popup can be found.
  bool Open(const char* name) {
    GameObject* g = Popup(name);
    return g && g->activeSelf();
  }
  // The fallback of -1 tells a stored 0 from a key that was never written.
  int Pref(const char* key) { return PlayerPrefs::GetInt(key, -1); }
  void BackKey() {
    game_->PressKey(KeyCode::Escape);
    game_->RunFrame();
  }
  World& world() { return game_->world(); }
  std::string prefsPath() const { return dir_.Path("prefs.db"); }

  // Members are destroyed in reverse order, so the game goes first and the directory with its
  // preferences file last. Keep game_ at the end.
  TempDir dir_;
  // Lives as long as the test, so links opened in an earlier start are still in the list after the
  // next Launch.
  RecordedLinks links_;
  std::shared_ptr<AnalyticsRecorder> analytics_ = std::make_shared<AnalyticsRecorder>();
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(Launches, TheFirstStartAsksForConsentAndAStartAfterAcceptingGoesStraightOn) {
  Launch();
  // Longer than the splash would take, to show that the consent screen doesn't pass on by itself.
  game_->RunSeconds(3);
  EXPECT_EQ(world().activeSceneName(), "consent");
  EXPECT_TRUE(Open("PP"));
  EXPECT_EQ(Pref("Accepted"), 0);
  EXPECT_TRUE(PreferencesStore::OpenFile(prefsPath())->HasKey("Accepted")) << "stored, not only set";

  ASSERT_TRUE(Press("CanvasGlobal", "Accept"));
  EXPECT_EQ(Pref("Accepted"), 1);
  EXPECT_FALSE(FindUI(world(), "CanvasGlobal", "Accept")->GetComponent<Button>()->interactable);
  // 0.9 and then 0.2 seconds put the checks on both sides of the one-second pause.
  game_->RunSeconds(0.9);
  EXPECT_EQ(world().activeSceneName(), "consent") << "a second's pause before the splash";
  game_->RunSeconds(0.2);
  EXPECT_EQ(world().activeSceneName(), "splash");
  EXPECT_EQ(world().activeSceneIndex(), Scenes::kSplash);

  Launch();
  game_->RunFrame();
  EXPECT_EQ(world().activeSceneName(), "splash");
  EXPECT_EQ(game_->audio().TakeSounds(), std::vector<std::string>{"splash"}) << "the consent popup never opened";
}

TEST_F(Launches, TheConsentScreensLinksOpenThePolicyPagesAndTheBackKeyLeavesTheGame) {
  Launch();
  game_->RunSeconds(0.5);
  ASSERT_TRUE(Press("CanvasGlobal", "PrivacyPolicy"));
  ASSERT_TRUE(Press("CanvasGlobal", "PartnersPrivacy"));
  // The expected addresses come from the default settings, so changing them there needs no change
  // here.
  const Scenes::StartupSettings settings;
  EXPECT_EQ(links_.opened, (std::vector<std::string>{settings.privacyPolicyUrl, settings.partnersPrivacyUrl}));
  // Reading the policy pages doesn't count as accepting.
  EXPECT_EQ(Pref("Accepted"), 0);
  BackKey();
  EXPECT_TRUE(world().quitRequested);
}

TEST_F(Launches, TheSplashWritesTheFirstStartSettingsCountsTheStartAndOpensTheMenuAfterTwoSeconds) {
  SeedPrefs({{"Accepted", 1}});
  Launch();
  ASSERT_TRUE(RunUntilScene("splash"));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music", -1), 0.4f);
  EXPECT_EQ(Pref("Sound"), 1);
  EXPECT_EQ(Pref("GameLaunch"), 1);
  game_->RunSeconds(1.9);
  EXPECT_EQ(world().activeSceneName(), "splash");
  game_->RunSeconds(0.2);
  EXPECT_EQ(world().activeSceneName(), "mainmenu");

  // What the player chose stays as it was; the count goes on.
  PlayerPrefs::SetFloat("Music", 0);
  PlayerPrefs::SetInt("Sound", 0);
  // The next start reads the file afresh, so the player's choices have to be saved before this
  // game is closed.
  PlayerPrefs::Save();
  Launch();
  ASSERT_TRUE(RunUntilScene("splash"));
  // Both choices are zero on purpose: a first-start check that took zero for "not set yet" would
  // write 0.4 and 1 over them.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music", -1), 0);
  EXPECT_EQ(Pref("Sound"), 0);
  EXPECT_EQ(Pref("GameLaunch"), 2);
}

TEST_F(Launches, TheRatePromptComesAtTheFifthAndTwentiethStartOnlyAndNeverOnceRated) {
  // Showing the prompt adds one more to the count. With 4 starts before, this one makes 5, the
  // prompt opens and 6 is stored; with 19 before, it goes to 20 and then 21. Without a prompt the
  // count rises by one, as in 3 to 4, or 4 to 5 when already rated.
  const struct {
    int launchesBefore, rated;
    bool prompt;
    int launchAfter;  // "GameLaunch" once the menu stands
  } cases[] = {
      {3, 0, false, 4}, {4, 0, true, 6}, {5, 0, false, 6}, {18, 0, false, 19}, {19, 0, true, 21}, {4, 1, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.launchesBefore + 1) + (c.rated ? ", rated" : ""));
    // The rounds share one file, so both keys are set each time and nothing is carried over from
    // the round before.
    SeedPrefs({{"Accepted", 1}, {"GameLaunch", c.launchesBefore}, {"GameRated", c.rated}});
    ToMainMenu();
    EXPECT_EQ(Open("RateMessage"), c.prompt);
    EXPECT_EQ(Pref("GameLaunch"), c.launchAfter);
    EXPECT_EQ(PreferencesStore::OpenFile(prefsPath())->GetInt("GameLaunch"), c.launchAfter) << "stored";
  }
  // The start after the fifth counts 7 and asks nothing.
  SeedPrefs({{"GameLaunch", 6}, {"GameRated", 0}});
  ToMainMenu();
  EXPECT_EQ(Pref("GameLaunch"), 7);
  // "GameRated" was put back to 0 for this start because the last case left it at 1, which would
  // have kept the prompt away by itself.
  EXPECT_FALSE(Open("RateMessage"));
}

TEST_F(Launches, RatingStoresItOpensTheStorePageAndLaterOnlyPutsThePromptAway) {
  SeedPrefs({{"Accepted", 1}, {"GameLaunch", 4}});
  ToMainMenu();
  ASSERT_TRUE(Open("RateMessage"));
  game_->RunSeconds(0.5);
  ASSERT_TRUE(Press("CanvasGlobal", "Later"));
  EXPECT_FALSE(Open("RateMessage"));
  // Putting the prompt off stores no answer, which leaves it free to come back at the twentieth
  // start.
  EXPECT_FALSE(PlayerPrefs::HasKey("GameRated"));
  EXPECT_TRUE(links_.opened.empty());

  SeedPrefs({{"GameLaunch", 19}});
  ToMainMenu();
  ASSERT_TRUE(Open("RateMessage"));
  game_->RunSeconds(0.5);
  // Drops the sounds made so far, so that the check below sees just those of the press.
  game_->audio().TakeSounds();
  ASSERT_TRUE(Press("CanvasGlobal", "RateNow"));
  EXPECT_FALSE(Open("RateMessage"));
  EXPECT_EQ(PreferencesStore::OpenFile(prefsPath())->GetInt("GameRated"), 1);
  EXPECT_EQ(links_.opened, std::vector<std::string>{Scenes::StartupSettings().storePageUrl});
  EXPECT_EQ(game_->audio().TakeSounds(), std::vector<std::string>{"click"});
}

TEST_F(Launches, TheBackKeyOnTheMenuPutsAwayOneThingAtATimeElseTogglesTheExitPrompt) {
  SeedPrefs({{"Accepted", 1}});
  ToMainMenu();
  game_->audio().TakeSounds();
  BackKey();
  EXPECT_TRUE(Open("Exit"));
  BackKey();
  EXPECT_FALSE(Open("Exit"));

  // The rate prompt goes before the help pages, which take no back key of their own; the settings
  // close themselves, and the press is spent on that rather than on the exit prompt.
  auto* menu = world().FindObjectOfType<MainMenu>();
  GameObject* layer = world().Find("CanvasGlobal");
  GameObject* help = layer->Find("Tutorial");
  GameObject* settings = layer->Find("Settings");
  ASSERT_TRUE(help && settings) << "the menu has the help pages and the settings";
  // The menu's own reference and the object found by name must be the same, or the test would open
  // pages the back key doesn't look at.
  ASSERT_EQ(menu->Tutorial.get(), help);
  // Both are opened together, so the presses that follow show which one goes first.
  menu->RateMessage->SetActive(true);
  help->SetActive(true);
  game_->RunSeconds(0.5);
  game_->audio().TakeSounds();
  BackKey();
  EXPECT_FALSE(Open("RateMessage"));
  EXPECT_TRUE(Open("Tutorial"));
  EXPECT_EQ(game_->audio().TakeSounds(), std::vector<std::string>{"swish"});
  BackKey();
  EXPECT_FALSE(Open("Tutorial"));
  settings->SetActive(true);
  game_->RunSeconds(0.5);
  BackKey();
  // The settings get half a second to close before they are checked, unlike the rate prompt and
  // the help pages, which are gone within the frame of the press.
  game_->RunSeconds(0.5);
  EXPECT_FALSE(Open("Settings"));
  EXPECT_FALSE(Open("Exit"));
  BackKey();
  EXPECT_TRUE(Open("Exit"));

  game_->RunSeconds(0.5);
  ASSERT_TRUE(Press("CanvasGlobal", "No"));
  EXPECT_FALSE(Open("Exit"));
  EXPECT_FALSE(world().quitRequested);
  BackKey();
  game_->RunSeconds(0.5);
  ASSERT_TRUE(Press("CanvasGlobal", "Yes"));
  EXPECT_TRUE(world().quitRequested);
}

TEST_F(Launches, PlayGoesThroughTheLoadingScreenIntoTheMapAndTheMapsBackKeyReturnsToTheSplash) {
  SeedPrefs({{"Accepted", 1}});
  ToMainMenu();
  LogCapture log;
  ASSERT_TRUE(Press("Canvas", "Play"));
  EXPECT_TRUE(Open("Loading"));
  ASSERT_TRUE(world().Find("ManagerAdvertising/LoadingScreen"));
  ASSERT_TRUE(Press("Canvas", "Play"));  // the loading screen takes a second press
  game_->RunSeconds(0.8);
  EXPECT_EQ(world().activeSceneName(), "mainmenu") << "a second on the loading screen first";
  ASSERT_TRUE(RunUntilScene("game", 2));
  ASSERT_TRUE(game_->level());
  EXPECT_EQ(game_->level()->gameStatus(), GameState::Map);
  EXPECT_FALSE(world().Find("ManagerAdvertising/LoadingScreen")) << "taken away once the map stands";
  EXPECT_TRUE(log.Contains("[KTB] Scene is loaded"));
  size_t loads = 0;
  // Contains proves at least one such line; adding up the comparisons, each 0 or 1, shows there
  // was no second.
  for (const auto& l : log.lines()) loads += l.text == "[KTB] Scene is loaded";
  EXPECT_EQ(loads, 1u) << "one press, one sequence";

  BackKey();
  ASSERT_TRUE(RunUntilScene("splash", 1));
  EXPECT_EQ(world().activeSceneIndex(), Scenes::kSplash);
  // The splash runs its two seconds again before the menu, so three are enough.
  ASSERT_TRUE(RunUntilScene("mainmenu", 3));
}

TEST(LevelBackdrop, FollowsTheLevelsNumber) {
  // The cases sit on both sides of each change: 59 and 60, 119 and 120, 209 and 210. From 210 the
  // picture goes back to 1 instead of on to a new one.
  const struct {
    int level, picture;
  } cases[] = {{1, 0}, {59, 0}, {60, 1}, {119, 1}, {120, 2}, {150, 2}, {209, 2}, {210, 1}, {230, 1}};
  for (const auto& c : cases) EXPECT_EQ(Background::PictureIndex(c.level), c.picture) << c.level;

  // A level opened straight from its number shows its own backdrop.
  TempDir data("bg_backdrop");
  data.UseAsDataPath();
  for (int n : {60, 150, 230}) WriteLevel(data, n, PlainLevel());
  HeadlessGame game(GameSetup{});
  game.session().StartGameScene();
  game.RunFrame();
  for (const auto& [level, picture] : std::vector<std::pair<int, int>>{{150, 2}, {60, 1}, {230, 1}}) {
    SCOPED_TRACE(level);
    // Going from 150 to 60 has to change the picture from 2 to 1; 230 then shows the same picture
    // as 60.
    game.session().OpenLevelDirect(level);
    game.RunFrame();
    const Background* backdrop = game.world().FindObjectOfType<Background>();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->GetComponent<UIImage>()->sprite, backdrop->pictures.at(static_cast<size_t>(picture)));
    game.level()->gameStatus(GameState::Map);
    game.RunFrame();
  }
}

TEST(SocialButtons, HideWhileTheSocialLoginIsOff) {
  HeadlessGame game(GameSetup{});
  game.session().StartGameScene();
  game.RunFrame();
  std::vector<GameObject*> buttons;
  for (const char* name : {"FaceBook", "Share", "FaceBookLogout", "Settings"}) {
    GameObject* g = game.world().CreateGameObject(name);
    g->AddComponent<GUIEvents>();
    buttons.push_back(g);
  }
  // Switched on first, so the hiding further down can be put down to the flag. "Settings" carries
  // the same component and must stay, which shows that the object's name decides.
  game.level()->flow.FacebookEnable = true;
  game.RunFrames(2);
  for (GameObject* g : buttons) EXPECT_TRUE(g->activeSelf()) << g->name;
  game.level()->flow.FacebookEnable = false;
  game.RunFrames(2);
  for (GameObject* g : buttons) EXPECT_EQ(g->activeSelf(), g->name == "Settings") << g->name;
}

TEST(GameFlowAnalytics, EnteringWinningAndLosingALevelAreSentWithItsNumber) {
  TempDir data("bg_flow_analytics");
  data.UseAsDataPath();
  for (int n : {3, 4}) WriteLevel(data, n, PlainLevel(5, 5, 4));
  auto recorder = std::make_shared<AnalyticsRecorder>();
  GameSetup setup;
  setup.analytics = recorder;
  HeadlessGame game(setup);
  std::string error;
  ASSERT_TRUE(game.StartLevel(3, error)) << error;
  game.PressKey(KeyCode::W);
  // Leaves time for the win that the W key sets off to reach its final state.
  game.RunSeconds(20);
  ASSERT_EQ(game.level()->gameStatus(), GameState::Win);
  game.level()->gameStatus(GameState::Map);
  game.session().OpenLevelDirect(4);
  game.level()->gameStatus(GameState::GameOver);

  std::vector<std::pair<std::string, std::string>> sent;
  for (const AnalyticsEventRecord& e : recorder->events()) sent.emplace_back(e.name, ParamsJson(e.params).dump());
  const std::vector<std::pair<std::string, std::string>> expected = {{"OnEnterGame", R"({"OnEnterGame":3})"},
                                                                     {"OnWin", R"({"OnWin":3})"},
                                                                     {"OnEnterGame", R"({"OnEnterGame":4})"},
                                                                     {"OnLose", R"({"OnLose":4})"}};
  // The whole list is compared, so order counts and an extra event fails the test: going back to
  // the map between the levels must send nothing.
  EXPECT_EQ(sent, expected);
}

TEST(SceneHelpers, TheRotatorTurnsTheSameStepEveryFrameAndClearEmptiesATransform) {
  World world;
  GameObject* spinner = world.CreateGameObject("Spinner");
  spinner->AddComponent<Rotator>()->speed = -6;
  world.RunFrame(1.0 / 60);  // it starts
  // Taken after the starting frame, so whatever that frame turned is left out of the difference.
  const float before = spinner->transform().localRotation;
  world.RunFrame(0.25);
  world.RunFrame(0.001);
  // Two frames of -6 make -12, though one lasted 0.25 seconds and the other 0.001. A turn scaled
  // by time would give about -1.5.
  EXPECT_FLOAT_EQ(spinner->transform().localRotation - before, -12);

  GameObject* parent = world.CreateGameObject("Parent");
  for (int i = 0; i < 3; ++i) world.CreateGameObject("Child", parent);
  // Clear hands back the very transform it was given, and the children are counted after a further
  // frame.
  EXPECT_EQ(&TransformEx::Clear(parent->transform()), &parent->transform());
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(parent->children().empty());
  EXPECT_FALSE(parent->destroyed());
}

}  // namespace
}  // namespace bg::testing
