#pragma once
// A stand-in ad network for tests: interstitials load when the test says so, rewarded videos end
// as it says, and the interstitial between levels stays up for a set time.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "services/ads/ad_layer.h"

namespace bg::testing {

// An ad network whose interstitials load when the test says so and whose videos end as it says.
class ScriptedAds : public AdLayer {
 public:
  class Interstitial : public InterstitialAd {
   public:
    explicit Interstitial(ScriptedAds& network) : network_(network) {}
    void LoadAd() override { ++requests; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      if (!loaded) return;
      loaded = false;
      ++network_.shows;
    }
    bool loaded = false;
    int requests = 0;

   private:
    ScriptedAds& network_;
  };

  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
    adUnits.push_back(adUnitId);
    auto ad = std::make_unique<Interstitial>(*this);
    latest = ad.get();
    return ad;
  }
  Routine ShowInterstitial() override {
    ++interstitialFlows;
    co_await WaitForSeconds(interstitialSeconds);  // the ad is on the screen until closed
    ++interstitialFlowsEnded;
  }
  Routine ShowRewardedVideo(KTBReward::Reward award, KTBReward::NoReward noReward) override {
    ++videos;
    co_await NextFrame();  // the video plays
    if (watchedToTheEnd) {
      if (award) award();
    } else if (noReward) {
      noReward();
    }
  }

  std::vector<std::string> adUnits;  // one per interstitial made
  Interstitial* latest = nullptr;    // owned by the player state
  int shows = 0;
  int videos = 0;
  bool watchedToTheEnd = true;
  double interstitialSeconds = 2;  // how long the interstitial between levels stays up
  int interstitialFlows = 0, interstitialFlowsEnded = 0;
};

// Puts a scripted network in place for one test.
struct ScriptedAdsInPlace {
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  ScriptedAdsInPlace() { AdLayer::Use(ads); }
  ~ScriptedAdsInPlace() { AdLayer::Use(nullptr); }
};

}  // namespace bg::testing
