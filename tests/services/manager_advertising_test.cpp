// The advertising sequences: the loading screen over them, a rewarded video's outcome told to the
// caller as the player earned it, interstitials waited for no longer than they deserve, the scene
// loaded under the loading screen; the offer to watch a video; one manager for the whole game;
// and the video button's rest after a video paid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/admob_reward_video.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/house_ads.h"
#include "services/ads/manager_advertising.h"
#include "services/ads/rewarded_video_button.h"

namespace bg::testing {
namespace {

using AdMobWrapper::AdMobInterstitial;
using AdMobWrapper::AdMobRewardVideo;

// Registered as the builder of scene 10, so it runs again each time that scene loads. Loading the
// scene twice therefore makes a second manager, which the give-way test relies on.
void AdObjects() {
  GameObject* g = NewGameObject("ManagerAdvertising");
  g->AddComponent<AdMobWrapper::AdMobPreload>();
  g->AddComponent<ManagerAdvertising>();
  g->AddComponent<AdMobRewardVideo>();
}

// A headless game with scene 10 loaded and one frame run, so the manager exists and its ad
// requests are under way before the test's first line.
struct AdRun {
  explicit AdRun(AdsMode mode = AdsMode::Fill, double loadDelay = 1) : game(Setup(mode)) {
    // The cast yields null when the current network is another kind, such as the late-closing one
    // below, and the delay is then left out. It is set before scene 10 makes the components that
    // ask for ads.
    if (auto* house = dynamic_cast<HouseAdNetwork*>(&AdNetwork::Current())) house->loadDelaySeconds = loadDelay;
    World& w = game.world();
    w.RegisterScene(10, "from", [] { AdObjects(); });
    w.RegisterScene(11, "to", [] { NewGameObject("Arrived"); });
    w.LoadSceneNow(10);
    game.RunFrame();
  }
  static GameSetup Setup(AdsMode mode) {
    GameSetup s;
    s.ads = mode;
    s.network = true;  // an ad network fills nothing on a device without a network
    return s;
  }
  // Dereferences the static instance unchecked, so it is usable only once the constructor has
  // loaded scene 10.
  ManagerAdvertising& manager() { return *ManagerAdvertising::instance; }
  // Looks the screen up by path as a child of the manager, so it tells whether the object exists,
  // not how it is drawn.
  bool loading() { return game.world().Find("ManagerAdvertising/LoadingScreen") != nullptr; }
  // Runs until the sequence is over; the game time it took.
  double Finish(double most = 200) {
    // Time counts from this call, not from the start of the sequence, so a test that has already
    // run part of it must add that part. The limit keeps a sequence that never ends from hanging
    // the test; the result is then about the limit itself.
    const double start = game.world().time.unscaledTime;
    while (manager().sequencesRunning() > 0 && game.world().time.unscaledTime - start < most) game.RunFrame();
    return game.world().time.unscaledTime - start;
  }
  HeadlessGame game;
};

// Counters rather than flags, so that a callback called twice shows up as 2 and fails the
// comparison.
struct Outcome {
  int award = 0, noReward = 0;
};

TEST(RewardedVideo, TheOutcomeFollowsHowThePlayerLeftTheVideo) {
  const struct {
    const char* what;
    bool toTheEnd;
    Outcome expected;
  } cases[] = {{"watched to its end", true, {1, 0}}, {"closed early", false, {0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdRun run;
    // Longer than the default load delay of 1 second.
    run.game.RunSeconds(1.2);  // the video loads
    ASSERT_TRUE(AdMobRewardVideo::IsLoaded());
    // Shared with the callbacks, which keep the counters alive for as long as the sequence holds
    // them, even past the end of this scope.
    auto outcome = std::make_shared<Outcome>();
    run.manager().StartCoroutine(run.manager().ShowAdvertising(
        TypeAdvertising::RewardVideo, [outcome] { ++outcome->award; }, [outcome] { ++outcome->noReward; }));
    EXPECT_TRUE(run.loading());
    // The sequence spends about a second under the loading screen before the video appears, so at
    // 1.1 seconds the video has only just begun.
    run.game.RunSeconds(1.1);
    HouseAdView* video = ShowingHouseAd();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->kind, HouseAdView::Kind::RewardedVideo);
    run.game.RunSeconds(5);
    EXPECT_NEAR(video->SecondsLeft(), HouseAdNetwork::kVideoSeconds - 5, 0.1) << "it counts down";
    EXPECT_EQ(outcome->award + outcome->noReward, 0) << "nothing before the video ends";
    // Five seconds have been watched already, so a further full video length runs safely past the
    // end.
    if (c.toTheEnd)
      run.game.RunSeconds(HouseAdNetwork::kVideoSeconds);
    else
      video->CloseNow();
    run.Finish();
    EXPECT_EQ(outcome->award, c.expected.award);
    EXPECT_EQ(outcome->noReward, c.expected.noReward);
    // Both flags must be down again once the sequence is over, so that this outcome is not taken
    // for that of the next video.
    EXPECT_FALSE(run.manager()._isVideoWatched);
    EXPECT_FALSE(run.manager()._isVideoClosed);
    EXPECT_FALSE(run.loading());
    run.game.RunSeconds(1.2);
    EXPECT_TRUE(AdMobRewardVideo::IsLoaded()) << "the next video loads after a close";
  }
}

TEST(RewardedVideo, WithNoVideoLoadedTheCallerHearsAtOnceAndTheSequenceEndsAfterASecondAndAHalf) {
  // Three ways to have no video: the load fails, the load never answers, and ads are off. The
  // caller must see the same result in each.
  for (const AdsMode mode : {AdsMode::Fail, AdsMode::Never, AdsMode::Off}) {
    SCOPED_TRACE(ToString(mode));
    AdRun run(mode);
    auto outcome = std::make_shared<Outcome>();
    run.manager().StartCoroutine(run.manager().ShowAdvertising(
        TypeAdvertising::RewardVideo, [outcome] { ++outcome->award; }, [outcome] { ++outcome->noReward; }));
    run.game.RunSeconds(1.05);
    EXPECT_EQ(outcome->noReward, 1);
    // Finish measures only what is left, about 0.45 seconds, so the 1.05 seconds already run are
    // added back to compare with the whole 1.5.
    EXPECT_NEAR(run.Finish() + 1.05, 1.5, 0.05);
    EXPECT_EQ(outcome->award, 0);
    EXPECT_FALSE(AdMobRewardVideo::FailedToLoad);
  }
}

TEST(RewardedVideo, ASequenceWithoutCallbacksStillShowsTheVideoAndEnds) {
  AdRun run;
  run.game.RunSeconds(1.2);
  // Both callbacks are empty, so the sequence must get past the point of telling the outcome with
  // nobody to tell.
  run.manager().StartCoroutine(
      run.manager().ShowAdvertising(TypeAdvertising::RewardVideo, KTBReward::Reward{}, KTBReward::NoReward{}));
  run.game.RunSeconds(1.1);
  ASSERT_TRUE(ShowingHouseAd());
  ShowingHouseAd()->RunToEnd();
  run.Finish();
  EXPECT_FALSE(run.loading());
  EXPECT_EQ(run.manager().sequencesRunning(), 0);
}

TEST(RewardedVideo, AVideoThatNeverReportsEndsTheSequenceAfterTheTimeOutWithoutReward) {
  AdRun run;
  run.game.RunSeconds(1.2);
  auto outcome = std::make_shared<Outcome>();
  run.manager().StartCoroutine(run.manager().ShowAdvertising(
      TypeAdvertising::RewardVideo, [outcome] { ++outcome->award; }, [outcome] { ++outcome->noReward; }));
  run.game.RunSeconds(1.1);
  ASSERT_TRUE(ShowingHouseAd());
  // The view vanishes without a word, as a network that lost its video would.
  ShowingHouseAd()->link.reset();
  // The link went first, so the view has nothing left to report a close through while it is being
  // destroyed.
  Destroy(ShowingHouseAd()->gameObject());
  // The limit lies 10 seconds beyond the time-out, so a sequence that misses it fails the check on
  // the time taken instead of running on.
  const double took = run.Finish(ManagerAdvertising::kVideoOutcomeTimeout + 10);
  // The extra second is the sequence's closing part. The video had been up for about 0.1 seconds
  // before it vanished, and the tolerance of 0.2 takes that in.
  EXPECT_NEAR(took, ManagerAdvertising::kVideoOutcomeTimeout + 1, 0.2);
  EXPECT_EQ(outcome->noReward, 1);
  EXPECT_EQ(outcome->award, 0);
  EXPECT_FALSE(run.loading());
}

// A network that reports the reward when its video ends and the close only when the player puts
// the video's last card away, frames later.
class LateCloseAds : public AdNetwork {
 public:
  class Video : public RewardBasedVideoAd {
   public:
    // Loads on the spot and raises no event, which is why the test using it does not wait for a
    // load.
    void LoadAd(const AdRequest&, const std::string&) override { loaded = true; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      // A shown video is used up, so it counts as not loaded until the next LoadAd.
      loaded = false;
      OnAdRewarded.Invoke();
    }
    bool loaded = false;
  };
  void Initialize(const std::string&) override {}
  // Callers still get a real interstitial object, made by the house network in the mode that never
  // answers, so only the video behaves specially here.
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
    return silent.CreateInterstitial("");
  }
  std::unique_ptr<BannerView> CreateBanner(const std::string&, AdSize, AdPosition) override { return nullptr; }
  // Hands out the one member each time, so a test can raise the close by hand on the same object
  // the game subscribed to.
  RewardBasedVideoAd& RewardVideo() override { return video; }
  Video video;
  HouseAdNetwork silent{AdsMode::Never};  // interstitials that never load
};

TEST(RewardedVideo, AVideoClosedFramesAfterItsRewardStillPays) {
  auto network = std::make_shared<LateCloseAds>();
  // Declared before the run so that the game starts with this network, and destroyed after it so
  // that the game is gone before the network is taken away. The destructor clears both the choice
  // for later runs and the network in use now.
  struct InPlace {
    explicit InPlace(std::shared_ptr<AdNetwork> n) { UseAdNetworkForEveryRun(std::move(n)); }
    ~InPlace() {
      UseAdNetworkForEveryRun(nullptr);
      AdNetwork::Use(nullptr);
    }
  } inPlace(network);
  AdRun run;
  auto outcome = std::make_shared<Outcome>();
  run.manager().StartCoroutine(run.manager().ShowAdvertising(
      TypeAdvertising::RewardVideo, [outcome] { ++outcome->award; }, [outcome] { ++outcome->noReward; }));
  run.game.RunSeconds(1.1);
  run.game.RunFrames(30);  // the player looks at the last card
  // The reward has been reported by now, but the caller is told only after the close.
  EXPECT_EQ(outcome->award + outcome->noReward, 0);
  network->video.OnAdClosed.Invoke();
  run.Finish();
  EXPECT_EQ(outcome->award, 1);
  EXPECT_EQ(outcome->noReward, 0);
}

TEST(RewardedVideo, TheVideoPassesOnRewardBeforeCloseInTheSameFrame) {
  AdRun run;
  run.game.RunSeconds(1.2);
  std::vector<std::string> order;
  AdMobRewardVideo::onAdRewarded.Subscribe([&order] { order.push_back("rewarded"); });
  AdMobRewardVideo::onAdClosed.Subscribe([&order] { order.push_back("closed"); });
  // Shown directly, without the manager's sequence, so the test sees only how the video component
  // passes its events on.
  AdMobRewardVideo::ShowRewardVideo();
  ShowingHouseAd()->RunToEnd();
  EXPECT_TRUE(order.empty()) << "passed on by the next frame's dispatch";
  run.game.RunFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"rewarded", "closed"}));
}

// ---- interstitials under the loading screen

TEST(InterstitialAndLoad, TheSequenceWaitsForAnInterstitialOnlyAsLongAsItDeserves) {
  // Times count from the request. In "loads meanwhile" the ad arrives at 2.5 seconds and the scene
  // stands a second later, at 3.5. "Never answers" takes the first second, the whole time-out and
  // one second more, while a known failure or ads being off costs only the first second.
  const struct {
    const char* what;
    AdsMode mode;
    bool loadedFirst;
    int shown;
    double seconds;  // from the request until the new scene stands
    double loadDelay = 1;
  } cases[] = {
      {"loaded", AdsMode::Fill, true, 1, 2},
      // Not there when its turn came, it is not shown once it has loaded either.
      {"loads meanwhile", AdsMode::Fill, false, 0, 3.5, 2.5},
      {"failed", AdsMode::Fail, true, 0, 1},
      {"never answers", AdsMode::Never, false, 0, 1 + ManagerAdvertising::kInterstitialTimeout + 1},
      {"ads off", AdsMode::Off, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdRun run(c.mode, c.loadDelay);
    // Longer than the 1 second delay of the rows that use it, so the network has already answered,
    // with an ad or with a failure.
    if (c.loadedFirst) run.game.RunSeconds(1.5);
    World& w = run.game.world();
    run.manager().StartCoroutine(run.manager().ShowAdvertising(TypeAdvertising::Interstitial, "to"));
    EXPECT_TRUE(run.loading());
    const double start = w.time.unscaledTime;
    int shown = 0;
    while (w.activeSceneName() != "to" && w.time.unscaledTime - start < 10) {
      // Closing the ad in the frame it is seen keeps viewing time out of the measured seconds and
      // lets the counter count ads rather than frames.
      if (HouseAdView* ad = ShowingHouseAd()) {
        ++shown;
        ad->CloseNow();
      }
      run.game.RunFrame();
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_NEAR(w.time.unscaledTime - start, c.seconds, 0.05);
    // A scene loaded by name loses its loading screen within this frame; one loaded by index, as
    // in the next test, keeps it about two seconds longer.
    run.game.RunFrame();
    EXPECT_TRUE(w.Find("Arrived"));
    EXPECT_TRUE(w.Find("ManagerAdvertising")) << "the manager outlives the scene that made it";
    EXPECT_FALSE(run.loading());
  }
}

TEST(InterstitialAndLoad, TheSceneByIndexIsWaitedForAndTheLoadingScreenGoesTwoSecondsLater) {
  AdRun run(AdsMode::Off);
  run.manager().StartCoroutine(run.manager().ShowAdvertising(TypeAdvertising::Interstitial, 11));
  run.game.RunSeconds(1.1);
  EXPECT_TRUE(run.game.world().Find("Arrived"));
  EXPECT_TRUE(run.loading()) << "the new scene stands under the loading screen";
  run.game.RunSeconds(2);
  EXPECT_FALSE(run.loading());
}

TEST(InterstitialAndLoad, ALoadingScreenGoesWithTheSequenceThatWasStoppedHalfway) {
  AdRun run(AdsMode::Off);
  GameObject* owner = NewGameObject("Caller");
  // Any component can run a coroutine; this one merely makes the sequence belong to an object
  // other than the manager.
  auto* caller = owner->AddComponent<AdMobWrapper::AdMobPreload>();
  caller->StartCoroutine(
      run.manager().ShowAdvertising(TypeAdvertising::RewardVideo, KTBReward::Reward{}, KTBReward::NoReward{}));
  run.game.RunFrame();
  EXPECT_TRUE(run.loading());
  // Destroying the owner stops its coroutine midway, so the loading screen and the running count
  // must be cleaned up without the sequence reaching its last step.
  Destroy(owner);
  run.game.RunFrames(3);
  EXPECT_FALSE(run.loading());
  EXPECT_EQ(run.manager().sequencesRunning(), 0);
}

TEST(InterstitialAndLoad, ASecondManagerGivesWayToTheFirst) {
  AdRun run;
  ManagerAdvertising* first = ManagerAdvertising::instance;
  run.game.world().LoadSceneNow(10);  // the scene again, with a manager of its own
  run.game.RunFrame();
  EXPECT_EQ(ManagerAdvertising::instance, first);
  EXPECT_EQ(run.game.world().FindObjectsOfType<ManagerAdvertising>().size(), 1u);
  // The event is static and shared by both managers' components: 2 would mean the newcomer stayed
  // subscribed, 0 that its removal took the first one's subscription along.
  EXPECT_EQ(AdMobRewardVideo::onAdClosed.count(), 1u) << "the first keeps its subscriptions";
}

// ---- the offer

TEST(VideoOffer, AcceptingWatchesTheVideoRefusingCallsNeither) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    AdRun run;
    run.game.RunSeconds(1.2);
    auto outcome = std::make_shared<Outcome>();
    int accepted = 0, refused = 0;
    run.manager().OnAcceptOfferToWatchVideo.Subscribe([&accepted] { ++accepted; });
    run.manager().OnRefuseOfferToWatchVideo.Subscribe([&refused] { ++refused; });
    // In place before the popup opens, so that it catches the line logged by the click.
    LogCapture log;
    run.manager().ShowPopupRewardedVideo([outcome] { ++outcome->award; }, [outcome] { ++outcome->noReward; });
    EXPECT_TRUE(run.manager().offerShown());
    run.game.RunFrame();
    GameObject* button = FindObject(accept ? "Button_Accept_RewardedVideo_Offer" : "Button_Refuse_RewardedVideo_Offer");
    ASSERT_TRUE(button);
    ASSERT_TRUE(run.game.Click(*button));
    EXPECT_FALSE(run.manager().offerShown());
    EXPECT_EQ(accepted, accept ? 1 : 0);
    EXPECT_EQ(refused, accept ? 0 : 1);
    // After accepting, this brings the video up. After refusing, no sequence should be running,
    // and Finish below returns at once.
    run.game.RunSeconds(1.1);
    if (accept) {
      ASSERT_TRUE(ShowingHouseAd());
      ShowingHouseAd()->RunToEnd();
    }
    run.Finish();
    EXPECT_EQ(outcome->award, accept ? 1 : 0);
    // A refusal is not a lost reward: the caller's second callback stays silent, and only the
    // refuse event tells of it.
    EXPECT_EQ(outcome->noReward, 0);
    EXPECT_TRUE(log.Contains(accept ? "[KTB] [AcceptRewardedVideo] User accepted offer to watch the video"
                                    : "[KTB] [RefuseRewardedVideo] User refused offer to watch the video"));
    // The popup is made once and opened again.
    GameObject* popup = run.manager()._canvasRewardedVideoOffer.get();
    run.manager().ShowPopupRewardedVideo(nullptr, nullptr);
    EXPECT_EQ(run.manager()._canvasRewardedVideoOffer.get(), popup);
  }
}

// ---- the video button's rest

TEST(VideoButton, ItIsCoveredWithinItsMinutesOfTheLastPaidVideo) {
  AdRun run;
  // A fixed time keeps the minute from turning over during the test, so "now" is still right when
  // the paid video is checked at the end.
  Clock::SetNowForTests(DateTime{2027, 1, 3, 12, 0, 0});
  const int now = RewardedVideoButton::NowInMinutes();
  // The edge lies between two and three minutes: at now - 2 the button is still covered, at now -
  // 3 it is free.
  const struct {
    const char* what;
    int lastShown;
    bool covered;
  } cases[] = {{"never", 0, false},
               {"this minute", now, true},
               {"two minutes ago", now - 2, true},
               {"three minutes ago", now - 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A zero writes nothing, leaving the key absent. That row must stay first, since the later
    // ones leave their value in the preferences.
    if (c.lastShown) PlayerPrefs::SetInt(RewardedVideoButton::kLastShownKey, c.lastShown);
    GameObject* b = NewGameObject("Video");
    // Kept inactive while it is put together, so that the button wakes only after NotActive has
    // been assigned.
    b->SetActive(false);
    GameObject* cover = NewGameObject("NotActive", b);
    auto* button = b->AddComponent<RewardedVideoButton>();
    button->NotActive = cover;
    b->SetActive(true);
    EXPECT_EQ(cover->activeSelf(), c.covered);
  }
  // A paid video starts the rest.
  PlayerPrefs::DeleteKey(RewardedVideoButton::kLastShownKey);
  run.game.RunSeconds(1.2);
  AdMobRewardVideo::ShowRewardVideo();
  ShowingHouseAd()->RunToEnd();
  run.game.RunFrame();
  // The key was deleted before the video, so this value cannot be left over from the rows above.
  EXPECT_EQ(PlayerPrefs::GetInt(RewardedVideoButton::kLastShownKey), now);
  // The test clock is global and would otherwise stay fixed for the tests that follow.
  Clock::Reset();
}

}  // namespace
}  // namespace bg::testing
