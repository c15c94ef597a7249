#include "services/ads/ad_layer.h"

#include <utility>

namespace bg {
namespace {

std::shared_ptr<AdLayer>& Installed() {
  static std::shared_ptr<AdLayer> layer;
  return layer;
}

// Never loads: a request goes nowhere, so no loaded or failed notification follows either.
class NoInterstitial : public InterstitialAd {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

}  // namespace

AdLayer& AdLayer::Current() {
  auto& layer = Installed();
  if (!layer) layer = std::make_shared<NoAdLayer>();
  return *layer;
}

void AdLayer::Use(std::shared_ptr<AdLayer> layer) { Installed() = std::move(layer); }

std::unique_ptr<InterstitialAd> NoAdLayer::CreateInterstitial(const std::string& /*adUnitId*/) {
  return std::make_unique<NoInterstitial>();
}

Routine NoAdLayer::ShowRewardedVideo(KTBReward::Reward /*award*/, KTBReward::NoReward noReward) {
  // No video is ever loaded: the player is told at once that there is no reward.
  if (noReward) noReward();
  co_return;
}

Routine AdLayer::ShowInterstitial() { co_return; }

}  // namespace bg
