// The ad settings packed with the game and the ad components that read them: the settings file,
// the ad unit ids, the request, the one-time start-up; interstitials under their frequency rules
// and banners in their sizes, on the house network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/world.h"
#include "platform/nrbf/records.h"
#include "platform/reachability.h"
#include "services/ads/admob_banner.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/house_ads.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace bg::testing {
namespace {

using namespace AdMobWrapper;
// The static class, not its namespace.
using Wrapper = ::bg::AdMobWrapper::AdMobWrapper;

// Runs the ad wrapper and its components against the house network and reads the outcome from the
// network's load count, the components' static flags and the objects in the scene. The settings
// tests mostly use the static Wrapper directly and call ClassStart around their changes, because
// that state outlives a test. The interstitial and banner tests go through AdsRun, which loads a
// scene with an AdMobPreload. They then switch objects on and let game time run so that loads can
// finish.
HouseAdNetwork& House() { return dynamic_cast<HouseAdNetwork&>(AdNetwork::Current()); }

// The settings the game finds packed with it, for one test.
struct SettingsInPlace {
  TempDir dir{"bg_ads"};
  explicit SettingsInPlace(const std::vector<uint8_t>& bytes) {
    // The file has to be in place before the first ad component wakes or LoadDataFromFile runs, so
    // tests make this object first.
    dir.File(std::string("BerryGrove/Resources/") + kSettingsFile, std::string(bytes.begin(), bytes.end()));
    dir.UseAsDataPath();
  }
  explicit SettingsInPlace(const AdMobData& d) : SettingsInPlace(Serializer::SerializeData(d)) {}
};

TEST(AdSettings, TheShippedResourceHoldsTestModeSettingsWithAdsOn) {
  const std::optional<AdMobData> d = Serializer::LoadSettings();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->Enabled);
  EXPECT_TRUE(d->TestMode);
  // One id means one interstitial slot. The AdsRun tests play with these shipped settings and
  // count on slot 0 being the only one.
  EXPECT_EQ(d->AndroidInterstitialId.size(), 1u);
}

TEST(AdSettings, TheEditorsFileReadsBackAsTheSameSettings) {
  TempDir dir("bg_ads");
  dir.UseAsDataPath();
  AdMobData d;
  d.TestMode = true;
  d.rating = "T";
  d.AndroidInterstitialId = {"a", "b"};
  ASSERT_TRUE(Serializer::SaveSettings(d));
  // Reads the file by its path and decodes it here instead of calling LoadSettings, so the test
  // pins where the editor saves as well as the format.
  const auto text = ReadFileText(dir.Path("AdMobWrapper/Resources/adMobSerializedData.bytes"));
  ASSERT_TRUE(text);
  const auto back = Serializer::BytesToSettings(std::vector<uint8_t>(text->begin(), text->end()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rating, d.rating);
  EXPECT_EQ(back->AndroidInterstitialId, d.AndroidInterstitialId);
}

TEST(AdSettings, IdsComeFromTheTestUnitsInTestModeAndFromTheListsOtherwise) {
  Wrapper::ClassStart();
  Wrapper::adMobData.TestMode = true;
  // Slot 7 lies past any list used here: in test mode the slot makes no difference, and the app id
  // is empty.
  for (int slot : {0, 1, 7}) {
    EXPECT_EQ(Wrapper::GetAdId(AdType::Banner, slot), AdMobFakeIds::AndroidBannerId);
    EXPECT_EQ(Wrapper::GetAdId(AdType::Interstitial, slot), AdMobFakeIds::AndroidInterstitialId);
    EXPECT_EQ(Wrapper::GetAdId(AdType::RewardVideo, slot), AdMobFakeIds::AndroidRewardVideoId);
    EXPECT_EQ(Wrapper::GetAdId(AdType::appId, slot), "");
  }
  Wrapper::adMobData.TestMode = false;
  Wrapper::adMobData.appId = {"first", "last"};
  Wrapper::adMobData.AndroidBannersId = {"b0", "b1"};
  Wrapper::adMobData.AndroidInterstitialId = {"i0"};
  // The app id ignores the slot and takes the last entry, so slot 5 of two ids gives "last".
  // Banners and interstitials do go by slot.
  EXPECT_EQ(Wrapper::GetAdId(AdType::appId, 5), "last");
  EXPECT_EQ(Wrapper::GetAdId(AdType::Banner, 1), "b1");
  EXPECT_EQ(Wrapper::GetAdId(AdType::Interstitial, 0), "i0");
  EXPECT_EQ(Wrapper::GetAdId(AdType::Interstitial, 3), "") << "a slot past its list asks for nothing";
  // adMobData is static, so the ids set above must not stay for the tests that follow.
  Wrapper::ClassStart();
}

TEST(AdSettings, EveryRequestCarriesTheKeywordAndTheRatingExtra) {
  Wrapper::ClassStart();
  for (const bool rated : {false, true}) {
    Wrapper::adMobData.rating = rated ? std::optional<std::string>("PG") : std::nullopt;
    Wrapper::childContent = rated;
    const AdRequest r = Wrapper::createAdRequest();
    EXPECT_THAT(r.keywords, ::testing::ElementsAre("game"));
    // The extra is there even without a rating, then with an empty value, so the check is for the
    // key first and the text after.
    ASSERT_TRUE(r.extras.count("max_ad_content_rating"));
    EXPECT_EQ(r.extras.at("max_ad_content_rating"), rated ? "PG" : "");
    EXPECT_EQ(r.childDirected, rated);
  }
  Wrapper::ClassStart();
}

TEST(AdSettings, TheFirstComponentLoadsTheSettingsOnceAndMakesASlotPerInterstitialId) {
  AdMobData d;
  d.AndroidInterstitialId = {"x", "y", "z"};
  d.appId = {"app-a", "app-b"};
  // Made before the game, because the first ad component reads the settings as soon as the scene
  // loads.
  SettingsInPlace settings(d);
  GameSetup setup;
  setup.ads = AdsMode::Fill;
  HeadlessGame game(setup);
  World& w = game.world();
  w.RegisterScene(10, "ads", [] {
    NewGameObject("Preload")->AddComponent<AdMobPreload>();
    NewGameObject("Second")->AddComponent<AdMobInterstitial>()->gameObject()->SetActive(false);
  });
  w.LoadSceneNow(10);
  game.RunFrame();
  EXPECT_TRUE(Wrapper::DataLoaded);
  EXPECT_EQ(AdMobInterstitial::InterstitialAds.size(), 3u);
  // One counter per id, all still at zero: loading the settings and starting the network counts as
  // no turn to show.
  EXPECT_EQ(AdMobInterstitial::InterstitialShowCounter, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(AdMobInterstitial::appId, "app-b");
  EXPECT_EQ(House().appId(), "app-b") << "the preload started the network with the last app id";
  EXPECT_EQ(House().loadsAsked(), 4) << "three interstitials and the video";
  // A component added once DataLoaded is set finds the slots already made, so the network's count
  // has to stay at 4.
  NewGameObject("Third")->AddComponent<AdMobInterstitial>()->gameObject()->SetActive(false);
  game.RunFrame();
  EXPECT_EQ(House().loadsAsked(), 4) << "a later component reloads nothing";
}

TEST(AdSettings, MissingOrBrokenSettingsArePackagingErrorsAndTheGamePlaysOnWithoutAds) {
  const std::vector<uint8_t> broken = {0, 1, 2, 3, 4, 5};
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "broken");
    TempDir root("bg_ads_root");
    std::optional<SettingsInPlace> settings;
    // The missing case points the resource root at an empty folder so that the shipped settings
    // are not found either; the broken case puts six bytes where the settings belong.
    if (missing)
      root.UseAsResourceRoot();
    else
      settings.emplace(broken);
    // Has to exist before the load below, or the error line would be written before anyone
    // listens.
    LogCapture log;
    Wrapper::ClassStart();
    Wrapper::LoadDataFromFile();
    // DataLoaded marks that the load was tried, not that it worked: it is true here while
    // Enabled() is false.
    EXPECT_TRUE(Wrapper::DataLoaded);
    EXPECT_FALSE(Wrapper::Enabled());
    EXPECT_THAT(log.lines(), ::testing::Contains(ErrorLine("packaging error")).Times(1));
    EXPECT_TRUE(AdMobInterstitial::InterstitialAds.empty());
    Wrapper::ClassStart();
  }
}

// ---- interstitials

// A run whose ad components stand on objects the test switches on and off.
struct AdsRun {
  // Setup is static because it is called to build game, before the AdsRun itself is complete.
  explicit AdsRun(AdsMode mode = AdsMode::Fill) : game(Setup(mode)) {
    game.world().RegisterScene(10, "ads", [] { NewGameObject("Preload")->AddComponent<AdMobPreload>(); });
    game.world().LoadSceneNow(10);
  }
  static GameSetup Setup(AdsMode mode) {
    GameSetup s;
    s.ads = mode;
    s.network = true;  // an ad network fills nothing on a device without a network
    return s;
  }
  GameObject* With(ShowFrequency f, int interval = 1) {
    GameObject* g = NewGameObject("Interstitial");
    // Switched off before the component is added, so that frequency and interval are set by the
    // time it is first enabled. On an active object that first enabling would run with the
    // defaults.
    g->SetActive(false);
    auto* ad = g->AddComponent<AdMobInterstitial>();
    ad->frequency = f;
    ad->interval = interval;
    return g;
  }
  // Switches the object on: true when an ad came up (closed at once, as the player would).
  bool Enable(GameObject* g) {
    g->SetActive(true);
    // Looked up before any frame runs: an ad that is loaded comes up during SetActive itself.
    HouseAdView* shown = ShowingHouseAd();
    if (shown) shown->CloseNow();
    // Gives the closing a frame to take effect before the object goes off; turning it off makes
    // the next call a fresh enabling.
    game.RunFrame();
    g->SetActive(false);
    // The pointer is only compared with null, as the view has been closed and may be gone by now.
    return shown != nullptr;
  }
  void Wait(double s) { game.RunSeconds(s); }
  HeadlessGame game;
};

TEST(Interstitials, EachFrequencyTriesToShowOnItsOwnEnablings) {
  // The counter goes up with each enabling, shown or not, and an interval rule shows when the
  // count before it is a multiple of the interval. For 3 that is at counts 0, 3 and 6, so
  // enablings 1, 4 and 7 show while the counter ends at 9.
  const struct {
    const char* what;
    ShowFrequency frequency;
    int interval;
    std::vector<int> shown;
    int counted;  // a single-time rule stops counting once it has had its turn
  } cases[] = {
      {"always", ShowFrequency::Always, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
      {"single time", ShowFrequency::SingleTime, 1, {1}, 1},
      {"every 3rd", ShowFrequency::SpecifiedIntervals, 3, {1, 4, 7}, 9},
      {"every 2nd", ShowFrequency::SpecifiedIntervals, 2, {1, 3, 5, 7, 9}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdsRun run;
    GameObject* g = run.With(c.frequency, c.interval);
    run.Wait(1.2);  // the first ad loads
    std::vector<int> shown;
    for (int i = 1; i <= 9; ++i) {
      if (run.Enable(g)) shown.push_back(i);
      run.Wait(1.2);  // the replacement loads
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(AdMobInterstitial::InterstitialShowCounter.at(0), c.counted);
  }
}

TEST(Interstitials, ASingleTimeRuleWithNothingLoadedAtItsTurnShowsNothingThatRun) {
  AdsRun run;
  GameObject* g = run.With(ShowFrequency::SingleTime);
  EXPECT_FALSE(run.Enable(g)) << "the first ad is still loading";
  run.Wait(1.2);
  EXPECT_TRUE(AdMobInterstitial::SlotLoaded(0));
  // An ad is ready now, yet none shows: the turn was spent by the first enabling, not by an ad
  // coming up.
  EXPECT_FALSE(run.Enable(g));
  // An Always rule on the same slot spends the single-time turn too.
  AdsRun other;
  GameObject* always = other.With(ShowFrequency::Always);
  GameObject* single = other.With(ShowFrequency::SingleTime);
  other.Wait(1.2);
  EXPECT_TRUE(other.Enable(always));
  // Lets the replacement load, so that the false below comes from the spent turn and not from an
  // empty slot.
  other.Wait(1.2);
  EXPECT_FALSE(other.Enable(single));
}

TEST(Interstitials, TheLoadedFlagStaysWhileTheReplacementLoadsAndAFailedSlotIsNotLoadedAgain) {
  {
    AdsRun run;
    GameObject* g = run.With(ShowFrequency::Always);
    run.Wait(1.2);
    EXPECT_TRUE(AdMobInterstitial::IsAdLoaded());
    ASSERT_TRUE(run.Enable(g));
    // SlotLoaded tells whether the slot holds an ad now, while IsAdLoaded and the flags after it
    // tell that an event has happened and stay set.
    EXPECT_FALSE(AdMobInterstitial::SlotLoaded(0)) << "the replacement is loading";
    EXPECT_TRUE(AdMobInterstitial::IsAdLoaded());
    EXPECT_TRUE(AdMobInterstitial::IsAdOpening());
    EXPECT_TRUE(AdMobInterstitial::IsClosed());
  }
  LogCapture log;
  AdsRun failing(AdsMode::Fail);
  failing.With(ShowFrequency::Always);
  // Taken before any time passes, as the base for counting the loads asked for during the wait.
  const int asked = House().loadsAsked();
  failing.Wait(3);
  EXPECT_TRUE(AdMobInterstitial::IsAdFailedToLoad());
  EXPECT_TRUE(log.Contains("[KTB] Ad is failed to load"));
  EXPECT_TRUE(log.Contains("[KTB][UnsubscribeToEvents] AdMobData is enabled"));
  // The video tries again, the interstitial does not.
  EXPECT_EQ(AdMobInterstitial::InterstitialAds.size(), 1u);
  EXPECT_GE(House().loadsAsked(), asked + 1);
  EXPECT_FALSE(AdMobInterstitial::SlotLoaded(0));
}

TEST(Interstitials, WithAdsOffNothingLoadsOrShows) {
  AdsRun run(AdsMode::Off);
  GameObject* g = run.With(ShowFrequency::Always);
  run.Wait(1.2);
  EXPECT_FALSE(run.Enable(g));
  // Nothing is even asked for, which is stricter than a load that fails; the empty counter list
  // shows that no slot was made.
  EXPECT_EQ(House().loadsAsked(), 0);
  EXPECT_TRUE(AdMobInterstitial::InterstitialShowCounter.empty());
}

TEST(Interstitials, TheHouseAdClosesOnlyOnceItsCloseButtonHasCome) {
  AdsRun run;
  run.Wait(1.2);
  // Shows the slot directly, without a component and its frequency rule.
  AdMobInterstitial::ShowById(0);
  HouseAdView* ad = ShowingHouseAd();
  ASSERT_TRUE(ad);
  ASSERT_TRUE(ad->closeButton);
  EXPECT_FALSE(ad->closeButton->activeSelf());
  // The extra 0.1 s carries the run just past the moment the button appears.
  run.Wait(HouseAdNetwork::kInterstitialCloseAfter + 0.1);
  EXPECT_TRUE(ad->closeButton->activeSelf());
  // Goes through the game's own click handling, unlike CloseNow in Enable, so the button has to be
  // active and within reach.
  EXPECT_TRUE(run.game.Click(*ad->closeButton));
  run.game.RunFrame();
  EXPECT_FALSE(ShowingHouseAd());
  EXPECT_TRUE(AdMobInterstitial::IsClosed());
}

// ---- banners

TEST(Banners, EachSizeStandsAtItsPlaceInAPhonesPixels) {
  // The places fit a screen 540 wide and 960 high with its centre at zero. A banner 75 high at the
  // bottom has its centre at -480 + 37.5 = -442.5, and one 480 wide at the right has it at 270 -
  // 240 = 30. The leaderboard is wider than the screen and stays centred.
  const struct {
    BannerSize size;
    AdPosition position;
    float w, h, x, y;
  } cases[] = {
      {BannerSize::Banner, AdPosition::Bottom, 480, 75, 0, -442.5f},
      {BannerSize::MediumRectangle, AdPosition::Center, 450, 375, 0, 0},
      {BannerSize::IABBaner, AdPosition::Top, 702, 90, 0, 435},
      {BannerSize::Leaderboard, AdPosition::Top, 1092, 135, 0, 412.5f},
      {BannerSize::SmartBanner, AdPosition::BottomLeft, 540, 75, 0, -442.5f},
      {BannerSize::Banner, AdPosition::TopRight, 480, 75, 30, 442.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    AdsRun run;
    GameObject* g = NewGameObject("Banner");
    // Off while Size and adPosition are set, so the view is made with them and not with the
    // defaults.
    g->SetActive(false);
    auto* banner = g->AddComponent<AdMobBanner>();
    banner->Size = c.size;
    banner->adPosition = c.position;
    g->SetActive(true);
    run.game.RunFrame();
    EXPECT_FALSE(FindObject("HouseBanner")) << "drawn once it has loaded";
    run.Wait(1.1);
    // The path names a child of HouseBanner; it is the child that carries the size and place
    // compared below.
    GameObject* shown = FindObject("HouseBanner/Banner");
    ASSERT_TRUE(shown);
    const Vector2 size = shown->GetComponent<RectTransform>()->size;
    EXPECT_FLOAT_EQ(size.x, c.w);
    EXPECT_FLOAT_EQ(size.y, c.h);
    EXPECT_FLOAT_EQ(shown->transform().localPosition.x, c.x);
    EXPECT_FLOAT_EQ(shown->transform().localPosition.y, c.y);
  }
}

TEST(Banners, DeactivatingTheObjectHidesTheBannerDisablingTheComponentDoesNot) {
  AdsRun run;
  GameObject* g = NewGameObject("Banner");
  auto* banner = g->AddComponent<AdMobBanner>();
  run.Wait(1.1);
  ASSERT_TRUE(banner->bannerView && banner->bannerView->IsShowing());
  banner->SetEnabled(false);
  // Only the object's own deactivation hides the view; a disabled component leaves it on screen.
  EXPECT_TRUE(banner->bannerView->IsShowing());
  banner->SetEnabled(true);  // a new view for the new enabling
  run.Wait(1.1);
  g->SetActive(false);
  EXPECT_FALSE(banner->bannerView->IsShowing());
  g->SetActive(true);
  run.Wait(1.1);
  EXPECT_TRUE(banner->bannerView->IsShowing());
  // Its scene gone, the banner goes with it.
  run.game.world().LoadSceneNow(10);
  // The frame lets the unloading finish. g and banner went with the scene, so the check looks the
  // banner up by name.
  run.game.RunFrame();
  EXPECT_FALSE(FindObject("HouseBanner"));
}

// A device without a network: no load fills, whatever the network would answer, so neither a
// banner nor an interstitial shows; one loaded before the network went is not shown without it,
// and once it is back what failed for want of it loads again.
TEST(AdsOffline, NoBannerOrInterstitialWithoutANetworkAndLoadingResumesWhenItIsBack) {
  for (const bool loadedFirst : {false, true}) {
    SCOPED_TRACE(loadedFirst ? "the network goes after the loads" : "offline from the start");
    AdsRun run;
    // Comes after AdsRun, whose setup asks for a network, and before the first wait, so the loads
    // run their course offline.
    if (!loadedFirst) Device::SetReachabilityOverride(false);
    GameObject* ad = run.With(ShowFrequency::Always);
    GameObject* g = NewGameObject("Banner");
    auto* banner = g->AddComponent<AdMobBanner>();
    run.Wait(1.5);
    if (loadedFirst) {
      ASSERT_TRUE(banner->bannerView->IsShowing());
      ASSERT_TRUE(AdMobInterstitial::SlotLoaded(0));
      Device::SetReachabilityOverride(false);
      // Time for the banner already on screen to notice the loss and hide.
      run.Wait(0.5);
    } else {
      EXPECT_TRUE(AdMobInterstitial::IsAdFailedToLoad());
    }
    EXPECT_FALSE(banner->bannerView->IsShowing());
    // In the second round this slot did hold an ad a moment ago, so the answer depends on the
    // network as well as on the load.
    EXPECT_FALSE(AdMobInterstitial::SlotLoaded(0));
    // An Always rule is needed here: a single-time rule would spend its turn on this call and
    // could not show at the end.
    EXPECT_FALSE(run.Enable(ad));
    run.Wait(1.5);
    EXPECT_FALSE(banner->bannerView->IsShowing()) << "still offline";

    Device::SetReachabilityOverride(true);
    // Nothing is switched on again in between, so the banner and the slot have to recover by
    // themselves.
    run.Wait(1.5);
    EXPECT_TRUE(banner->bannerView->IsShowing());
    EXPECT_TRUE(AdMobInterstitial::SlotLoaded(0));
    EXPECT_TRUE(run.Enable(ad));
  }
}

}  // namespace
}  // namespace bg::testing
