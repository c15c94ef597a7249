#pragma once
// A stand-in ad network for tests: interstitials load when the test says so, the rewarded video
// is loaded at once and ends as the test says, banners only count.
#include <memory>
#include <string>
#include <vector>

#include "services/ads/house_ads.h"
#include "services/ads/manager_advertising.h"
#include "services/ads/mobile_ads.h"

namespace bg::testing {

class ScriptedAds : public AdNetwork {
 public:
  class Interstitial : public InterstitialAd {
   public:
    explicit Interstitial(ScriptedAds& network) : network_(network) {}
    void LoadAd(const AdRequest& request) override {
      ++requests;
      lastRequest = request;
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      if (!loaded) return;
      loaded = false;
      ++network_.shows;
    }
    bool loaded = false;
    int requests = 0;
    AdRequest lastRequest;

   private:
    ScriptedAds& network_;
  };

  class Video : public RewardBasedVideoAd {
   public:
    explicit Video(ScriptedAds& network) : network_(network) {}
    void LoadAd(const AdRequest&, const std::string&) override { loaded = network_.videoFills; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      if (!loaded) return;
      loaded = false;
      ++network_.videos;
      // A network reports from its own side, at once: the reward first, then the close.
      if (network_.watchedToTheEnd) OnAdRewarded.Invoke();
      OnAdClosed.Invoke();
    }
    bool loaded = false;

   private:
    ScriptedAds& network_;
  };

  void Initialize(const std::string& id) override { appId = id; }
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
    adUnits.push_back(adUnitId);
    auto ad = std::make_unique<Interstitial>(*this);
    latest = ad.get();
    return ad;
  }
  std::unique_ptr<BannerView> CreateBanner(const std::string&, AdSize, AdPosition) override { return nullptr; }
  RewardBasedVideoAd& RewardVideo() override { return video_; }

  std::vector<std::string> adUnits;  // one per interstitial made
  Interstitial* latest = nullptr;    // owned by whoever asked for it
  std::string appId;
  int shows = 0;
  int videos = 0;
  bool videoFills = true;
  bool watchedToTheEnd = true;
  // The longest the interstitial between levels keeps the player when none has loaded: the loading
  // screen's second, the wait for an ad that does not come, and the second after it.
  static constexpr double interstitialSeconds = 1 + ManagerAdvertising::kInterstitialTimeout + 1;

 private:
  Video video_{*this};
};

// Puts a scripted network in place, with ads on, for the games one test starts.
struct ScriptedAdsInPlace {
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  ScriptedAdsInPlace() { UseAdNetworkForEveryRun(ads); }
  ~ScriptedAdsInPlace() {
    UseAdNetworkForEveryRun(nullptr);
    AdNetwork::Use(nullptr);
  }
};

}  // namespace bg::testing
