#pragma once
// The rewarded video kept loaded at all times: loaded at start-up, again at once after a failed
// load and again after every close. The network's notifications only set flags; each frame they
// are passed on to the game as its own notifications, in a fixed order.
#include <memory>

#include "engine/component.h"
#include "engine/event.h"
#include "services/ads/mobile_ads.h"

namespace bg::AdMobWrapper {

class AdMobRewardVideo : public Component {
 public:
  static inline RewardBasedVideoAd* rewardBasedVideoAd = nullptr;
  // The network the video belongs to, kept while the video is held.
  static inline std::shared_ptr<AdNetwork> videoNetwork;
  static inline bool Rewarded = false, Closed = false, Ready = false, Leaving = false, FailedToLoad = false;

  static inline Event<> onAdRewarded;
  static inline Event<> onAdReady;
  static inline Event<> onAdClosed;
  static inline Event<> onAdLeavingApplication;

  void Awake() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

  static void PrecacheRewardVideo();
  static void SubscribeToEvents();
  static void UnSubscribeToEvents();
  static void ShowRewardVideo();
  // A video is loaded and can be shown now.
  static bool IsLoaded();
  static void ClassStart();

 private:
  static inline bool subscribed_ = false;
};

}  // namespace bg::AdMobWrapper
