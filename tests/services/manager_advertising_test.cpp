// The interstitial-and-load sequence: the loading screen over the change of scene, an interstitial
// shown only when one is loaded (and a second given to it), the scene loaded, the screen taken
// away once it stands; and one manager for the whole game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/ads/ad_layer.h"
#include "services/ads/manager_advertising.h"

namespace bg {
namespace {

// A network whose interstitials are loaded at once (or never), counting what was shown.
class ReadyAds : public AdLayer {
 public:
  explicit ReadyAds(bool loads) : loads_(loads) {}
  class Ad : public InterstitialAd {
   public:
    Ad(ReadyAds& owner) : owner_(owner) {}
    void LoadAd() override { loaded_ = owner_.loads_; }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
      if (loaded_) ++owner_.shown;
      loaded_ = false;
    }

   private:
    ReadyAds& owner_;
    bool loaded_ = false;
  };
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
    return std::make_unique<Ad>(*this);
  }
  Routine ShowRewardedVideo(KTBReward::Reward, KTBReward::NoReward noReward) override {
    if (noReward) noReward();
    co_return;
  }
  int shown = 0;

 private:
  bool loads_;
};

struct Flow {
  int shown;
  double seconds;  // from the request until the new scene stands
};

Flow PlayThrough(bool adLoaded) {
  auto ads = std::make_shared<ReadyAds>(adLoaded);
  AdLayer::Use(ads);
  HeadlessGame game(GameSetup{});
  World& w = game.world();
  w.RegisterScene(10, "from", [] { NewGameObject("ManagerAdvertising")->AddComponent<ManagerAdvertising>(); });
  w.RegisterScene(11, "to", [] { NewGameObject("Arrived"); });
  w.LoadSceneNow(10);
  game.RunFrame();
  ManagerAdvertising* manager = ManagerAdvertising::instance;
  EXPECT_TRUE(manager);
  if (!manager) return {};
  manager->StartCoroutine(manager->ShowAdvertising(TypeAdvertising::Interstitial, "to"));
  EXPECT_TRUE(w.Find("ManagerAdvertising/LoadingScreen"));
  const double start = w.time.time;
  while (w.activeSceneName() != "to" && w.time.time - start < 5) game.RunFrame();
  const Flow flow{ads->shown, w.time.time - start};
  game.RunFrame();
  EXPECT_EQ(w.activeSceneName(), "to");
  EXPECT_TRUE(w.Find("Arrived"));
  EXPECT_TRUE(w.Find("ManagerAdvertising")) << "the manager outlives the scene that made it";
  EXPECT_FALSE(w.Find("ManagerAdvertising/LoadingScreen"));
  AdLayer::Use(nullptr);
  return flow;
}

TEST(InterstitialAndLoad, ALoadedInterstitialIsShownAndGivenASecondAMissingOneIsNotWaitedFor) {
  const Flow without = PlayThrough(false);
  EXPECT_EQ(without.shown, 0);
  EXPECT_NEAR(without.seconds, 1, 0.05);
  const Flow with = PlayThrough(true);
  EXPECT_EQ(with.shown, 1);
  EXPECT_NEAR(with.seconds, 2, 0.05);
}

TEST(InterstitialAndLoad, ASecondManagerGivesWayToTheFirst) {
  HeadlessGame game(GameSetup{});
  World& w = game.world();
  w.RegisterScene(10, "a", [] { NewGameObject("ManagerAdvertising")->AddComponent<ManagerAdvertising>(); });
  w.LoadSceneNow(10);
  game.RunFrame();
  ManagerAdvertising* first = ManagerAdvertising::instance;
  w.LoadSceneNow(10);  // the scene again, with a manager of its own
  game.RunFrame();
  EXPECT_EQ(ManagerAdvertising::instance, first);
  EXPECT_EQ(w.FindObjectsOfType<ManagerAdvertising>().size(), 1u);
}

}  // namespace
}  // namespace bg
