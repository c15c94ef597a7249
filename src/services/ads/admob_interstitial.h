#pragma once
// An interstitial shown each time its object becomes active, under a frequency rule. The slots'
// ads are loaded at start-up and replaced right after each show; the show counters and the five
// outcome flags are shared by every component for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/mobile_ads.h"

namespace bg::AdMobWrapper {

class AdMobInterstitial : public Component {
 public:
  // ---- configuration (set by the scene)
  ShowFrequency frequency = ShowFrequency::Always;
  int interval = 1;  // SpecifiedIntervals: every interval-th attempt, from the first
  AdMobInterstitialEnum interstitialNumber = AdMobInterstitialEnum::Interstitial0;

  // ---- shared by all interstitial components
  static inline std::string appId;
  static inline std::vector<std::unique_ptr<InterstitialAd>> InterstitialAds;
  static inline std::vector<int> InterstitialShowCounter;
  // Ads replaced after their show, kept while they may still be on the screen to report their close.
  static inline std::vector<std::unique_ptr<InterstitialAd>> shownAds;
  static constexpr size_t kShownKept = 8;
  static inline int lastShownSlot = -1;  // the slot of the interstitial shown last
  static inline bool _isAdClosed = false, _isAdOpening = false, _isAdFailedToLoad = false, _isAdLoaded = false,
                     _isAdLeavingApplication = false;
  static bool IsClosed() { return _isAdClosed; }
  static bool IsAdOpening() { return _isAdOpening; }
  static bool IsAdFailedToLoad() { return _isAdFailedToLoad; }
  static bool IsAdLoaded() { return _isAdLoaded; }
  static bool IsAdLeavingApplication() { return _isAdLeavingApplication; }

  void Awake() override;
  void OnEnable() override;

  void SwitchState();
  void ShowInterstitialAlways();
  void ShowInterstitialSingleTime();
  void ShowInterstitialByInterval();
  void ShowInterstitial();
  void IncrementShowCount();

  static void ShowById(int Id);
  static void PrecacheInterstitials();
  static void PrecacheInterstitialById(int Id);
  static void SubscribeToEvents(int Id);
  static void UnsubscribeToEvents();
  // Whether slot `Id` holds an ad that is loaded now.
  static bool SlotLoaded(int Id);

 private:
  int Slot() const { return static_cast<int>(interstitialNumber); }
  bool intervalReported_ = false;
};

}  // namespace bg::AdMobWrapper
