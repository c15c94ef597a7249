// The cross-promotion in the game's own scenes against a loopback server: the coin, the panel
// with its games, icons and banner, what taps open and report, broken and missing feeds, the
// landscape panel, and the push offer with its flight into the coin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "app/common/game_session.h"
#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/player_prefs.h"
#include "scenes/scenes.h"
#include "services/crosspromo/coin.h"
#include "services/crosspromo/crosslinks.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/push_campaigns.h"
#include "support/fake_http_server.h"
#include "support/recorded_links.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

using namespace Crosspromo;
using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;

// Gives the bytes of one real icon file, used for every picture the server hands out. The static
// is made on the first call only, and C++ guards that step, which matters because the calls come
// from the server's thread.
std::string PngBytes() {
  static const std::string bytes = [] {
    testing::TempDir dir("bg-crosspromo-png");
    const std::string path = (dir.path() / "icon.png").string();
    EXPECT_TRUE(WritePng(Art::ExampleGameIcon(0), path));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

std::string Apps(int count, const std::string& base) {
  std::string xml = "<?xml version=\"1.0\"?><CrossLinks>";
  for (int k = 1; k <= count; ++k) {
    const std::string n = std::to_string(k);
    xml += "<App><AppName>Game " + n + "</AppName><BundleName>com.example.g" + n +
           "</BundleName><PromoText>Fun</PromoText><ButtonText>Play</ButtonText><ButtonURL>market://details?id=g" + n +
           "</ButtonURL><ImageURL>" + base + "icon" + n + ".png</ImageURL></App>";
  }
  return xml + "</CrossLinks>";
}

// The banner's names differ from those of the games, so a request or an opened link can be traced
// to one or the other.
std::string BannerFeed(const std::string& base) {
  return "<Banners><B><ButtonURL>market://details?id=banner</ButtonURL><ImageURL>" + base +
         "banner.png</ImageURL><BundleName>com.example.banner</BundleName></B></Banners>";
}

// The campaigns are c1, c2 and so on, in feed order. The id returns in the preference key, so the
// showings of c1 are counted under Countc1. The ShowCount of 3 leaves room for a first showing.
std::string PushFeed(const std::string& base, int campaigns) {
  std::string xml = "<Push>";
  for (int k = 1; k <= campaigns; ++k) {
    const std::string n = std::to_string(k);
    xml += "<C><Id>c" + n + "</Id><AppName>Game " + n + "</AppName><ButtonText>Get</ButtonText><ButtonURL>market://p" +
           n + "</ButtonURL><ImageURL>" + base +
           "icon.png</ImageURL><PromoText>New</PromoText><ShowCount>3</ShowCount></C>";
  }
  return xml + "</Push>";
}

// Runs the real main menu against a server on this machine. A test sets the replies it needs with
// SetFeed, calls Open, and then taps objects by path and reads which requests and links came of
// it.
class CrosspromoSceneTest : public ::testing::Test {
 protected:
  // By default there are three games, one banner and no push feed, so an offer appears only in
  // tests that set up a campaign. Another reply has to be set before Open, because the scene
  // starts asking as it loads.
  void SetUp() override {
    CrosspromoSettings::CommandLineUrl() = base_;
    SetFeed("CrossPromotionXMLOut.php", FakeReply::Status(200, Apps(3, base_), "text/xml"));
    SetFeed("BannerXMLOut.php", FakeReply::Status(200, BannerFeed(base_), "text/xml"));
    SetFeed("PushCampaignXMLOut.php", FakeReply::Status(404, "none"));
  }
  // The game goes first, while the address it works with is still set. The address is shared by
  // the whole process and has to be cleared, or it would reach the next test.
  void TearDown() override {
    game_.reset();
    CrosspromoSettings::CommandLineUrl().clear();
  }

  void SetFeed(const std::string& name, FakeReply reply) {
    // The server's thread reads the same map in Answer, so both sides take the lock.
    std::lock_guard lock(mutex_);
    replies_[name] = std::move(reply);
  }
  // Replies set by name come first, then any picture, then a plain OK for the rest, such as
  // reports. The reply is returned as a copy made under the lock, so a later SetFeed cannot change
  // it while it is being sent.
  FakeReply Answer(const FakeRequest& r) {
    std::lock_guard lock(mutex_);
    for (const auto& [name, reply] : replies_) {
      if (r.path.find(name) != std::string::npos) return reply;
    }
    if (r.path.find(".png") != std::string::npos) return FakeReply::Status(200, PngBytes(), "image/png");
    return FakeReply::Status(200, "OK");
  }
  // The recorded path includes the query, so a report can be found by its parameters. The size of
  // the result tells how often it was sent.
  std::vector<std::string> Requests(const std::string& fragment) const {
    std::vector<std::string> found;
    for (const FakeRequest& r : server_.requests()) {
      if (r.path.find(fragment) != std::string::npos) found.push_back(r.path);
    }
    return found;
  }

  void Open(int width = 540, int height = 960, GameSetup setup = {}) {
    // The old game has to be gone before the next one is built. Assigning the new one alone would
    // have both alive for a while, and they share static state such as Main.
    game_.reset();
    setup.screenWidth = width;
    setup.screenHeight = height;
    game_ = std::make_unique<HeadlessGame>(setup);
    game_->world().LoadSceneNow(Scenes::kMainMenu);
    Settle();
  }
  // The first frames let the scene send its requests, and the last ones let it take in the
  // answers. A failed ASSERT in here ends only this helper, and the calling test runs on.
  void Settle() {
    game_->RunFrames(2);
    ASSERT_TRUE(game_->SettleNetwork(20));
    game_->RunFrames(2);
  }
  GameObject* At(const std::string& path) const { return FindObject("CrosspromoCanvas/Content/" + path); }
  // The check is only that the tap was delivered. The target may still ignore it, as the coin does
  // while it turns down.
  void Click(const std::string& path) {
    GameObject* target = At(path);
    ASSERT_TRUE(target) << path;
    ASSERT_TRUE(game_->Click(*target)) << path;
  }
  // Also while it is hidden, which a lookup by name does not find.
  static CrossLinks* Panel(bool landscape = false) {
    const Ref<GameObject>& g = landscape ? Main::CrosslinksHorizontal : Main::CrosslinksVertical;
    return g ? g->GetComponent<CrossLinks>() : nullptr;
  }
  std::vector<std::string> Entries(const GameObject* list) const {
    std::vector<std::string> names;
    for (const GameObject* child : list->children()) {
      // An object that has been destroyed can still stand in its parent's list, and would
      // otherwise be counted as an entry.
      if (child->destroyed()) continue;
      if (const auto* app = child->GetComponent<CrossLinksAppPanel>()) names.push_back(app->BundleName);
    }
    return names;
  }

  // The server answers from its own thread until it goes, so what its answers read stands before
  // it and goes after it.
  std::mutex mutex_;
  std::map<std::string, FakeReply> replies_;
  FakeHttpServer server_{[this](const FakeRequest& r) { return Answer(r); }};
  // Built from server_, so it has to be declared after it: members are initialised in the order in
  // which they are declared.
  std::string base_ = server_.url("/promo/");
  std::unique_ptr<HeadlessGame> game_;
  testing::RecordedLinks links_;
};

// Follows the panel through one full round: opened and loading, filled, tapped, closed, and opened
// again.
TEST_F(CrosspromoSceneTest, TheCoinOpensThePanelWithEveryGameItsIconAndTheBanner) {
  Open();
  ASSERT_TRUE(At("TandelCoin") && At("TandelCoin")->activeInHierarchy());
  // Loading the scene has already sent the start report, before any tap.
  EXPECT_EQ(Requests("ReportType=AppStart").size(), 1u);
  Click("TandelCoin");
  CrossLinks* panel = Panel();
  ASSERT_TRUE(panel && panel->gameObject()->activeSelf());
  // Checked before the network settles, while the feeds are still on their way. After Settle the
  // animation has to be gone.
  EXPECT_TRUE(panel->LoadingAnimation->activeSelf());
  Settle();
  EXPECT_FALSE(panel->LoadingAnimation->activeSelf());
  EXPECT_FALSE(panel->NoConnection->activeSelf());
  EXPECT_EQ(Entries(panel->AppsContainer.get()),
            (std::vector<std::string>{"com.example.g1", "com.example.g2", "com.example.g3"}));
  for (const GameObject* entry : panel->AppsContainer->children()) {
    const auto* app = entry->GetComponent<CrossLinksAppPanel>();
    // An entry starts with the frame sprite in place of its icon. A different sprite means that
    // the downloaded picture has been put in.
    EXPECT_NE(app->AppIcon->GetComponent<UIImage>()->sprite, Art::CrosspromoIconFrameSprite()) << entry->name;
  }
  // This fragment matches icon1.png to icon3.png but not banner.png, so the three requests are one
  // for each game.
  EXPECT_EQ(Requests("/promo/icon").size(), 3u);
  const auto* banner = panel->BannerPanel->GetComponent<BannerPanel>();
  EXPECT_EQ(banner->BundleName, "com.example.banner");
  EXPECT_EQ(panel->BannerPanel->GetComponent<UIImage>()->color.a, 1.0f);
  EXPECT_TRUE(panel->AdsLabel->activeSelf());

  // A game's tap reports it, then opens its page; so does the banner's.
  Click("CrossLinksVertical/Panel/Apps/App2");
  Click("CrossLinksVertical/Panel/BannerPanel");
  Settle();
  // The order counts as well: the game was tapped before the banner.
  EXPECT_EQ(links_.opened, (std::vector<std::string>{"market://details?id=g2", "market://details?id=banner"}));
  EXPECT_EQ(Requests("ReportType=CrosspromoTransition&TargetBundleName=com.example.g2").size(), 1u);
  EXPECT_EQ(Requests("ReportType=BannerTransition&TargetBundleName=com.example.banner").size(), 1u);

  // Closed, it is emptied; shown again, it asks for both feeds again.
  Click("CrossLinksVertical/Panel/Close");
  game_->RunFrames(2);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(Entries(panel->AppsContainer.get()).empty());
  // The coin needs this time to come back to Idle. A tap that comes while it still turns down
  // would go unheard, and the panel would stay closed.
  game_->RunSeconds(1);
  Click("TandelCoin");
  Settle();
  EXPECT_EQ(Entries(panel->AppsContainer.get()).size(), 3u);
  // Two requests for two openings: the second showing does not reuse the first answer, and neither
  // opening asks twice.
  EXPECT_EQ(Requests("CrossPromotionXMLOut.php").size(), 2u);
  EXPECT_EQ(Requests("BannerXMLOut.php").size(), 2u);
}

// Each pass breaks the feeds in another way and opens a new game, so nothing the panel showed in
// the pass before can be left over.
TEST_F(CrosspromoSceneTest, ABrokenOrMissingFeedShowsThatThereIsNoConnection) {
  struct Case {
    const char* what;
    FakeReply crossLinks;
  };
  // The error page has a well-formed body on purpose: parsed alone it would look like an empty
  // feed, and only its status tells that it is none.
  const Case cases[] = {
      {"empty body", FakeReply::Status(200, "", "text/xml")},
      {"not XML", FakeReply::Status(200, "<html><body>oops", "text/html")},
      {"error page", FakeReply::Status(500, "<Apps/>", "text/xml")},
      {"cut off", FakeReply::Truncated("<CrossLinks><App>", 4000)},
      {"reset", FakeReply::ResetConnection()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The games and the push campaigns get the same broken reply, while the banner gets a 200
    // whose body is no XML.
    SetFeed("CrossPromotionXMLOut.php", c.crossLinks);
    SetFeed("BannerXMLOut.php", FakeReply::Status(200, "garbage", "text/xml"));
    SetFeed("PushCampaignXMLOut.php", c.crossLinks);
    Open();
    // A push feed that is no feed shows nothing and counts nothing.
    EXPECT_FALSE(Main::ShowedInThisLaunch);
    Click("TandelCoin");
    Settle();
    CrossLinks* panel = Panel();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->LoadingAnimation->activeSelf());
    EXPECT_TRUE(panel->NoConnection->activeSelf());
    // A banner feed that is no feed leaves the banner as it was.
    EXPECT_TRUE(panel->BannerPanel->GetComponent<BannerPanel>()->BundleName.empty());
    // The label belongs to the banner, so without a banner it stays hidden too.
    EXPECT_FALSE(panel->AdsLabel->activeSelf());
  }
}

TEST_F(CrosspromoSceneTest, NoServerListeningShowsThatThereIsNoConnection) {
  const int port = server_.port();
  // Replaces the address from SetUp and has to stand before Open, since the scene makes its first
  // requests while it loads. TearDown clears it like the other one.
  CrosspromoSettings::CommandLineUrl() = "http://127.0.0.1:1/";
  (void)port;
  Open();
  Click("TandelCoin");
  Settle();
  EXPECT_TRUE(Panel()->NoConnection->activeSelf());
}

// Takes the coin through its states by hand, checking in each what a tap and a resting finger do.
TEST_F(CrosspromoSceneTest, TheCoinTakesNoTapWhileItTurnsDown) {
  Open();
  Coin* coin = At("TandelCoin")->GetComponent<Coin>();
  // The state is set directly, as if something had reached the coin. The next frame takes it on to
  // TurnDown with the spin five times as fast.
  coin->CurrentState = CoinState::QuickTurn;
  game_->RunFrame();
  EXPECT_EQ(coin->CurrentState, CoinState::TurnDown);
  EXPECT_EQ(coin->spin->speed, 5.0f);
  Click("TandelCoin");
  EXPECT_FALSE(Panel()->gameObject()->activeSelf());
  // While the coin turns down a resting finger must not stop it either, so the call has to leave
  // the speed alone.
  coin->SetZeroSpeed();
  EXPECT_NE(coin->spin->speed, 0.0f);
  // 0.9 seconds are enough for the turn to end, after which the state and the normal speed are
  // both back.
  game_->RunSeconds(0.9);
  EXPECT_EQ(coin->CurrentState, CoinState::Idle);
  EXPECT_EQ(coin->spin->speed, 1.0f);
  // Idle again: a finger resting on it stops the spin for ten seconds, and the tap opens the panel.
  coin->SetZeroSpeed();
  EXPECT_EQ(coin->spin->speed, 0.0f);
  // Just over the ten seconds of the stop, so the spin has to be running again at its normal
  // speed.
  game_->RunSeconds(10.1);
  EXPECT_EQ(coin->spin->speed, 1.0f);
  Click("TandelCoin");
  EXPECT_TRUE(Panel()->gameObject()->activeSelf());
  // Opening the panel is a state of its own for the coin, which also falls back to Idle within 0.9
  // seconds.
  EXPECT_EQ(coin->CurrentState, CoinState::OpenPanel);
  game_->RunSeconds(0.9);
  EXPECT_EQ(coin->CurrentState, CoinState::Idle);
}

// Four games split into g1 and g2 at the side and g3 and g4 in the common table. A single game
// goes to the common table and leaves the side column empty.
TEST_F(CrosspromoSceneTest, OnAWideScreenTheFirstTwoGamesStandInTheSideColumn) {
  for (const int games : {4, 1}) {
    SCOPED_TRACE(games);
    SetFeed("CrossPromotionXMLOut.php", FakeReply::Status(200, Apps(games, base_), "text/xml"));
    Open(960, 540);
    // The portrait layout's coin corner lies below a wide screen: the game is portrait.
    Main::TandelCoin->OpenCrosslinksPanel();
    Settle();
    CrossLinks* panel = Panel(true);
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    // Only one of the two panels may open: on a wide screen the upright one stays hidden.
    EXPECT_FALSE(Panel()->gameObject()->activeSelf());
    const auto* hack = panel->GetComponent<HorizontalLayoutHack>();
    if (games == 4) {
      EXPECT_EQ(Entries(hack->SideAppsTable.get()), (std::vector<std::string>{"com.example.g1", "com.example.g2"}));
      EXPECT_EQ(Entries(hack->CommonAppsTable.get()), (std::vector<std::string>{"com.example.g3", "com.example.g4"}));
    } else {
      EXPECT_TRUE(Entries(hack->SideAppsTable.get()).empty());
      EXPECT_EQ(Entries(hack->CommonAppsTable.get()), (std::vector<std::string>{"com.example.g1"}));
    }
    // Put away, both columns are emptied.
    panel->ClosePanel();
    // Destroyed entries go with the next frame, so the tables are read after it.
    game_->RunFrame();
    EXPECT_TRUE(Entries(hack->SideAppsTable.get()).empty());
    EXPECT_TRUE(Entries(hack->CommonAppsTable.get()).empty());
  }
}

// Checks two things about the bar: a button switched off in Main is hidden, and a link opens only
// once the panel is gone.
TEST_F(CrosspromoSceneTest, TheSocialButtonsFollowTheSettingsAndCloseThePanelBeforeTheLinkOpens) {
  Open();
  // The setting is changed after the scene has loaded, so the bar has to take it up by the time
  // the panel is shown.
  Main::twitterButton = false;
  Click("TandelCoin");
  Settle();
  const auto* bar = Panel()->gameObject()->Find("Panel/ButtonsBar")->GetComponent<ButtonsBar>();
  EXPECT_FALSE(bar->twitterButton->activeSelf());
  EXPECT_TRUE(bar->facebookButton->activeSelf());
  // Starts as true so that the check below also fails if the launcher is never called.
  bool panelOpenWhenLinked = true;
  // This launcher looks at the panel at the very moment the link is opened. It adds the address to
  // links_ itself, so the later checks can go on reading that list.
  Links::SetLauncher([&](const std::string& url) {
    panelOpenWhenLinked = Panel()->gameObject()->activeSelf();
    links_.opened.push_back(url);
    return true;
  });
  Click("CrossLinksVertical/Panel/ButtonsBar/Facebook");
  EXPECT_FALSE(panelOpenWhenLinked);
  EXPECT_EQ(links_.opened, std::vector<std::string>{Main::facebookLink});
  game_->RunSeconds(1);
  Click("TandelCoin");
  Click("CrossLinksVertical/Panel/ButtonsBar/AllOurGames");
  // The button for all games opens the store link kept on the coin, not one of the links in Main.
  EXPECT_EQ(links_.opened.back(), At("TandelCoin")->GetComponent<Coin>()->storeLink);
}

// With two campaigns in the feed only c1 may appear. It is then closed, followed into the coin
// frame by frame, and must not be followed by another offer in the same run.
TEST_F(CrosspromoSceneTest, OnlyTheFirstQualifyingCampaignIsShownAndItFliesIntoTheCoin) {
  SetFeed("PushCampaignXMLOut.php", FakeReply::Status(200, PushFeed(base_, 2), "text/xml"));
  Open();
  auto* push = At("PushMessages/PushPanel")->GetComponent<PushPanel>();
  ASSERT_TRUE(push->gameObject()->activeSelf());
  EXPECT_EQ(push->PushCampaignId, "c1");
  EXPECT_EQ(PlayerPrefs::GetInt("Countc1"), 1);
  // The second campaign must not even be counted. A count here would use up one of its showings
  // without the player having seen it.
  EXPECT_FALSE(PlayerPrefs::HasKey("Countc2"));
  EXPECT_TRUE(Main::ShowedInThisLaunch);
  EXPECT_EQ(Requests("ReportType=PushShow&PushCampaignId=c1").size(), 1u);

  // A Ref turns false when its object is destroyed, so it can be asked later whether the offer is
  // gone. A plain pointer could not.
  const Ref<GameObject> offer = push->gameObject();
  Coin* coin = At("TandelCoin")->GetComponent<Coin>();
  // The coin's place is known in screen coordinates, while the offer moves in those of the canvas
  // content. It has to be converted before the two can be compared.
  const Vector2 home =
      Main::CrosspromoCanvas->GetComponent<CrosspromoCanvas>()->ScreenToContent(Main::TandelCoinScreenPosition);
  // One step a frame, the first at once: the twentieth stands at 95% of the way, five percent big.
  // Each frame is drawn, as the window draws it, down to labels a few pixels wide.
  push->CloseWindow();
  // The loop starts at 1 because CloseWindow has already taken the first step, so the offer has
  // had kClosingFrames steps when it ends.
  for (int k = 1; k < PushPanel::kClosingFrames; ++k) {
    game_->RunFrame();
    game_->Frame();
  }
  ASSERT_TRUE(offer);
  EXPECT_NEAR(offer->transform().localPosition.x, home.x * 0.95f, 1);
  EXPECT_NEAR(offer->transform().localPosition.y, home.y * 0.95f, 1);
  EXPECT_NEAR(offer->transform().localScale.x, 0.0f, 0.01f);
  game_->RunFrames(1);
  EXPECT_FALSE(offer);
  // The arriving offer sets the coin turning, and within a second the coin is Idle again.
  EXPECT_NE(coin->CurrentState, CoinState::Idle);
  game_->RunSeconds(1);
  EXPECT_EQ(coin->CurrentState, CoinState::Idle);

  // The next scene with the push component asks for no campaign in this run.
  const size_t asked = Requests("PushCampaignXMLOut.php").size();
  // Loaded into the running game and not through Open, which would start a new one. What Main
  // remembers of this launch therefore still holds, and the number of requests must not grow.
  game_->world().LoadSceneNow(Scenes::kMainMenu);
  Settle();
  EXPECT_EQ(Requests("PushCampaignXMLOut.php").size(), asked);
}

// The coin is the goal of the flight. Without it the offer has to stay where it is, shrink there
// and still be destroyed at the end.
TEST_F(CrosspromoSceneTest, WithoutACoinTheOfferOnlyShrinksAway) {
  SetFeed("PushCampaignXMLOut.php", FakeReply::Status(200, PushFeed(base_, 1), "text/xml"));
  Open();
  Destroy(At("TandelCoin"));
  // The coin is gone for lookups only after this frame, so it has to run before the offer is
  // closed.
  game_->RunFrame();
  auto* push = At("PushMessages/PushPanel")->GetComponent<PushPanel>();
  const Ref<GameObject> offer = push->gameObject();
  const Vector3 start = offer->transform().localPosition;
  push->CloseWindow();
  game_->RunFrames(10);
  ASSERT_TRUE(offer);
  // Compared exactly, without a tolerance, because the position must not be touched at all.
  EXPECT_EQ(offer->transform().localPosition.x, start.x);
  EXPECT_EQ(offer->transform().localPosition.y, start.y);
  // Ten frames are half of the closing, so the offer is at about half its size. The tolerance
  // leaves room for one step of a twentieth.
  EXPECT_NEAR(offer->transform().localScale.x, 0.5f, 0.06f);
  // Together with the ten before, these frames go past the end of the closing, so the offer has to
  // be destroyed by now.
  game_->RunFrames(12);
  EXPECT_FALSE(offer);
}

TEST_F(CrosspromoSceneTest, TheOffersButtonOpensItsLinkAndReportsTheTransition) {
  SetFeed("PushCampaignXMLOut.php", FakeReply::Status(200, PushFeed(base_, 1), "text/xml"));
  Open();
  const Ref<GameObject> offer = At("PushMessages/PushPanel");
  Click("PushMessages/PushPanel/Panel/Open");
  Settle();
  EXPECT_EQ(links_.opened, std::vector<std::string>{"market://p1"});
  EXPECT_EQ(Requests("ReportType=PushTransition&PushCampaignId=c1").size(), 1u);
  // The button only hides the offer: the object still exists but is no longer active, unlike after
  // CloseWindow, which ends by destroying it.
  ASSERT_TRUE(offer);
  EXPECT_FALSE(offer->activeSelf());
}

}  // namespace
}  // namespace bg
