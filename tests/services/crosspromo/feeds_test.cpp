// The cross-promotion's feeds and reports without a network: the readers of the three feeds,
// the addresses built for the platform and bundle, the module's quiet log, and the push
// campaigns' show rules on a clock the test moves.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/feeds.h"
#include "services/crosspromo/reports.h"
#include "support/log_lines.h"

namespace bg {
namespace {

using namespace Crosspromo;

// Pairs a text with its parsed form, as the readers expect it, so they can be tested without a
// download. Broken or empty text may be passed too.
FeedDocument Feed(const std::string& text) {
  FeedDocument d;
  d.text = text;
  d.xml = ParseXml(text);
  return d;
}

// One name fills every field, so App("one") gives the bundle com.example.one and the text "about
// one". The promo text stands before the name here, so a reader that went by position would mix
// them up.
std::string App(const std::string& name, const std::string& extra = "") {
  return "<App><PromoText>about " + name + "</PromoText><AppName>" + name + "</AppName><BundleName>com.example." +
         name + "</BundleName><ButtonText>Play</ButtonText><ButtonURL>market://details?id=" + name +
         "</ButtonURL><ImageURL>http://127.0.0.1/" + name + ".png</ImageURL>" + extra + "</App>";
}

// The count is passed as text, so a test can also put in what is not a number.
std::string Campaign(const std::string& id, const std::string& count, const std::string& name = "Game") {
  return "<C><Id>" + id + "</Id><AppName>" + name + "</AppName><ButtonText>Get</ButtonText><ButtonURL>market://x" +
         "</ButtonURL><ImageURL>http://127.0.0.1/i.png</ImageURL><PromoText>New!</PromoText><ShowCount>" + count +
         "</ShowCount></C>";
}

TEST(CrosspromoFeedsTest, CrossLinksAreReadInFeedOrderWhateverTheOrderOfTheirElements) {
  LogCapture log;
  // Between the two good items stand loose text and an item with nothing but a name, and the first
  // has an element the reader does not know. None of this may disturb the good ones.
  const auto links = XMLParser::ParseCrossLinksXML(
      Feed("<?xml version=\"1.0\"?><List>" + App("one", "<Unknown>x</Unknown>") + "text between" +
           "<App><AppName>broken</AppName></App>" + App("two") + "</List>"));
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].AppName, "one");
  EXPECT_EQ(links[0].BundleName, "com.example.one");
  EXPECT_EQ(links[0].PromoText, "about one");
  EXPECT_EQ(links[0].ButtonText, "Play");
  EXPECT_EQ(links[0].ButtonURL, "market://details?id=one");
  EXPECT_EQ(links[0].ImageURL, "http://127.0.0.1/one.png");
  EXPECT_EQ(links[1].AppName, "two");
  // The item without its elements is left out, and says so even with the module's log off.
  EXPECT_TRUE(log.Contains("an item without \"BundleName\" is left out"));
  // A list without items and a document without any text both give an empty result and no error.
  EXPECT_TRUE(XMLParser::ParseCrossLinksXML(Feed("<List/>")).empty());
  EXPECT_TRUE(XMLParser::ParseCrossLinksXML(Feed("")).empty());
}

TEST(CrosspromoFeedsTest, TheBannerIsTheLastItemOfItsFeed) {
  const auto item = [](const std::string& b) {
    return "<B><ButtonURL>market://" + b + "</ButtonURL><ImageURL>http://127.0.0.1/" + b +
           ".png</ImageURL><BundleName>" + b + "</BundleName></B>";
  };
  const Banner banner = XMLParser::ParseBannerXML(Feed("<Banners>" + item("a") + item("b") + item("c") + "</Banners>"));
  EXPECT_EQ(banner.BundleName, "c");
  EXPECT_EQ(banner.ButtonURL, "market://c");
  EXPECT_EQ(banner.ImageURL, "http://127.0.0.1/c.png");
  // With no item to take, the banner comes back with all its fields empty, which is how a caller
  // can tell that there is none.
  const Banner empty = XMLParser::ParseBannerXML(Feed("<Banners/>"));
  EXPECT_TRUE(empty.BundleName.empty() && empty.ButtonURL.empty() && empty.ImageURL.empty());
}

// The count has to be a whole 32-bit number from end to end, and the id must have 1 to 64
// characters without control characters such as a tab.
TEST(CrosspromoFeedsTest, CampaignsWithoutAWholeShowCountOrAUsableIdAreLeftOut) {
  struct Case {
    std::string id, count;
    bool kept;
    int32_t showCount;
  };
  // Spaces around the number and a plus sign are accepted, but "3x" is not. 2147483648 is one more
  // than a 32-bit integer holds, so it is refused and not wrapped. Zero and -1 are kept here:
  // whether a campaign may be shown is decided later.
  const Case cases[] = {
      {"a", "3", true, 3},
      {"a", " 7\n", true, 7},
      {"a", "+2", true, 2},
      {"a", "-1", true, -1},
      {"a", "0", true, 0},
      {"a", "", false, 0},
      {"a", "three", false, 0},
      {"a", "3x", false, 0},
      {"a", "2147483648", false, 0},
      {std::string(64, 'i'), "1", true, 1},
      {std::string(65, 'i'), "1", false, 0},
      {"", "1", false, 0},
      {"a\tb", "1", false, 0},
  };
  for (const Case& c : cases) {
    const auto campaigns = XMLParser::ParsePushCampaignXML(Feed("<P>" + Campaign(c.id, c.count) + "</P>"));
    ASSERT_EQ(campaigns.size(), c.kept ? 1u : 0u) << c.id << " " << c.count;
    if (c.kept) {
      EXPECT_EQ(campaigns[0].ShowCount, c.showCount) << c.count;
      EXPECT_EQ(campaigns[0].PushCampaignId, c.id);
      EXPECT_EQ(campaigns[0].AppName, "Game");
    }
  }
}

// Builds addresses without a scene. The tests change static members of Main, so ClassStart runs
// both before and after each of them.
class CrosspromoAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Main::ClassStart();
    // The address has no slash at its end, and the expected ones show that one is put in before
    // the name of the script.
    CrosspromoSettings::CommandLineUrl() = "http://127.0.0.1:9/promo";
  }
  void TearDown() override {
    CrosspromoSettings::CommandLineUrl().clear();
    Main::ClassStart();
  }
  // What an Initialise of the scene sets up, on the given platform.
  void Start(const std::string& runtime, bool debug) {
    Initialise init;
    init.runtimePlatform = runtime;
    init.debugOn = debug;
    init.androidBundleId = "com.berrygrove.game";
    // The iOS bundle holds an ampersand and an equals sign, which would start a new parameter if
    // they went into an address unencoded.
    init.iosBundleId = "com.berrygrove.game&x=1";
    init.Awake();
  }
};

TEST_F(CrosspromoAddressTest, FeedAddressesCarryThePlatformAndItsBundleEncoded) {
  Main::systemLanguage = "English";
  Start("Android", false);
  EXPECT_EQ(CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl(),
            "http://127.0.0.1:9/promo/CrossPromotionXMLOut.php?language=English&platform=Android&bundlename="
            "com.berrygrove.game");
  // Starting again on another platform replaces both the platform and the bundle, so nothing of
  // the Android start may be left in the address.
  Start("IPhonePlayer", false);
  EXPECT_EQ(BannerXMLDownloader::GenerateBannerXMLDownloadURl(),
            "http://127.0.0.1:9/promo/BannerXMLOut.php?language=English&platform=iOS&bundlename="
            "com.berrygrove.game%26x%3D1");
  // The language is changed after the start and still appears, so it is read when the address is
  // built. The space becomes %20 and each slash %2F, while the dots stay as they are.
  Main::systemLanguage = "Serbo Croatian/../";
  EXPECT_EQ(PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl(),
            "http://127.0.0.1:9/promo/PushCampaignXMLOut.php?language=Serbo%20Croatian%2F..%2F&platform=iOS&"
            "bundlename=com.berrygrove.game%26x%3D1");
}

TEST_F(CrosspromoAddressTest, ReportAddressesNameTheirTypeAndOnlyTheirOwnExtraKey) {
  Main::systemLanguage = "English";
  // LinuxPlayer is reported as Android and takes the Android bundle, as the expected address
  // shows.
  Start("LinuxPlayer", false);
  const std::string base =
      "http://127.0.0.1:9/promo/ReportReceiver.php?platform=Android&language=English&BundleName=com.berrygrove.game"
      "&ReportType=";
  EXPECT_EQ(Reports::ReportURL(ReportType::AppStart), base + "AppStart");
  EXPECT_EQ(Reports::ReportURL(ReportType::BannerTransition, "TargetBundleName", "com.x"),
            base + "BannerTransition&TargetBundleName=com.x");
  // The ampersand and equals sign in the value are encoded, so it stays one parameter and cannot
  // add a second ReportType to the address.
  EXPECT_EQ(Reports::ReportURL(ReportType::PushShow, "PushCampaignId", "a&ReportType=AppInstall"),
            base + "PushShow&PushCampaignId=a%26ReportType%3DAppInstall");
}

// The same kind of calls is made twice, first with the debug log off and then with it on. The
// first must leave the log empty, the second has to give exactly the lines listed.
TEST_F(CrosspromoAddressTest, TheModulesLinesAreWrittenOnlyWithItsDebugLogOn) {
  Main::systemLanguage = "Russian";
  {
    LogCapture log;
    Start("LinuxPlayer", false);
    CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl();
    Reports::ReportApplicationStarted();
    EXPECT_TRUE(log.texts().empty());
  }
  LogCapture log;
  Start("IPhonePlayer", true);
  CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl();
  BannerXMLDownloader::GenerateBannerXMLDownloadURl();
  PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl();
  Reports::ReportApplicationStarted();
  const std::string tail = "?language=Russian&platform=iOS&bundlename=com.berrygrove.game%26x%3D1";
  // The whole list is compared, so the order counts too: two lines from Awake, one for each feed
  // address, and one for the report.
  EXPECT_EQ(
      log.texts(),
      (std::vector<std::string>{
          "Platform detected:iOS",
          "BundleId selected:com.berrygrove.game&x=1",
          "Создан URL для загрузки XML данных \"Кросс-промо\": http://127.0.0.1:9/promo/CrossPromotionXMLOut.php" +
              tail,
          "Создан URL для загрузки XML данных \"Банера\": http://127.0.0.1:9/promo/BannerXMLOut.php" + tail,
          "Создан URL для загрузки XML данных \"Пуш кампаний\": http://127.0.0.1:9/promo/PushCampaignXMLOut.php" + tail,
          "Application Start Report URL:http://127.0.0.1:9/promo/ReportReceiver.php?platform=iOS&language=Russian"
          "&BundleName=com.berrygrove.game%26x%3D1&ReportType=AppStart",
      }));
  // Reports go out also with the module switched off: the switch is the push campaigns'.
  Main::enabled = false;
  // Empties the list of reports sent so far, so that the start report above is not counted with
  // the one that follows.
  Reports::TakeSent();
  Reports::ReportBannerTransition("com.x");
  const auto sent = Reports::TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, ReportType::BannerTransition);
  EXPECT_EQ(sent[0].extra, "com.x");
}

// ClassStart leaves no address here and none is given, so the start and both reports have nowhere
// to go. However many calls are made, the reason is logged a single time.
TEST(CrosspromoIdleTest, WithoutAServerNothingIsSentAndTheLogSaysSoOnce) {
  Main::ClassStart();
  LogCapture log;
  Initialise init;
  init.Awake();
  Reports::ReportApplicationStarted();
  Reports::ReportCrossLnikTransition("com.x");
  EXPECT_TRUE(Reports::TakeSent().empty());
  int said = 0;
  // The comparison gives true or false, which adds 1 or 0, so said counts the lines that hold the
  // phrase.
  for (const std::string& line : log.texts()) said += line.find("stays idle") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// The rules rest on the stored count, the stored time and the clock. Each test therefore gets
// empty preferences in memory and a fixed time, and both are put back afterwards.
class PushRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Main::ClassStart();
    PlayerPrefs::Use(PreferencesStore::InMemory());
    Clock::SetNowForTests(DateTime{2027, 3, 10, 12, 0, 0});
  }
  void TearDown() override {
    Clock::Reset();
    PlayerPrefs::Use(nullptr);
  }
  static PushCampaign Make(const std::string& id, int32_t count) {
    PushCampaign c;
    c.PushCampaignId = id;
    c.AppName = "Lantern Keep";
    c.ShowCount = count;
    return c;
  }
};

TEST_F(PushRulesTest, ACampaignComesBackAfterTwoWholeDaysUntilItsCountIsSpent) {
  const PushCampaign c = Make("k", 2);
  LogCapture log;
  // The call is more than a question: when it says yes it also raises the count and stores the
  // time. Asking twice is therefore not the same as asking once.
  ASSERT_TRUE(c.isPassibleToShow());
  // Written whether or not the module's log is on.
  EXPECT_TRUE(log.Contains("Сохраняю что кампания Lantern Keep была показана 1 раз"));
  EXPECT_EQ(PlayerPrefs::GetInt("Countk"), 1);
  EXPECT_EQ(*DateTime::Parse(PlayerPrefs::GetString("ShowTimek")), (DateTime{2027, 3, 10, 12, 0, 0}));
  // 47 hours are one short of two whole days, so the campaign is still refused. The refusal does
  // not move the stored time, or the 49 hours below would not be enough.
  Clock::Advance(47 * 3600);
  EXPECT_FALSE(c.isPassibleToShow());
  Clock::Advance(2 * 3600);  // 49 hours after the showing
  EXPECT_TRUE(c.isPassibleToShow());
  EXPECT_EQ(PlayerPrefs::GetInt("Countk"), 2);
  // After thirty days the time no longer stands in the way, so only the spent count of 2 can be
  // the reason for the refusal.
  Clock::Advance(30 * 24 * 3600);
  EXPECT_FALSE(c.isPassibleToShow());  // the count is spent
  EXPECT_EQ(PlayerPrefs::GetInt("Countk"), 2);
}

TEST_F(PushRulesTest, AShowCountOfZeroNeverShowsButTheTimeIsStillAsked) {
  // The line looked for below is one of those written only with the debug log on.
  Main::debugOn = true;
  PlayerPrefs::SetString("ShowTimez", DateTime::Now().ToString());
  LogCapture log;
  EXPECT_FALSE(Make("z", 0).isPassibleToShow());
  EXPECT_TRUE(log.Contains("Кампания Lantern Keep не будет показана в этот раз"));
  // A refusal leaves no count behind, so the key must not even exist.
  EXPECT_FALSE(PlayerPrefs::HasKey("Countz"));
}

TEST_F(PushRulesTest, AShowTimeThatCannotBeReadCountsAsAShowingNow) {
  // This text cannot be read as a date, so there is no telling how long ago the campaign was
  // shown.
  PlayerPrefs::SetString("ShowTimeb", "the 3rd of never");
  const PushCampaign c = Make("b", 5);
  // The first call refuses and replaces the unreadable text with the current time, from which the
  // two days then run. Without that the campaign could stay blocked for good.
  EXPECT_FALSE(c.isPassibleToShow());
  ASSERT_TRUE(DateTime::Parse(PlayerPrefs::GetString("ShowTimeb")));
  Clock::Advance(47 * 3600);
  EXPECT_FALSE(c.isPassibleToShow());
  Clock::Advance(2 * 3600);
  EXPECT_TRUE(c.isPassibleToShow());
  // Only the showing after 49 hours was counted; the two refusals before it used up nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("Countb"), 1);
}

}  // namespace
}  // namespace bg
