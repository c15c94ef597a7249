#pragma once
// A banner shown while its object is active: a new view at every enabling, hidden when the object
// is deactivated.
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/mobile_ads.h"

namespace bg::AdMobWrapper {

class AdMobBanner : public Component {
 public:
  // ---- configuration (set by the scene)
  AdMobBannerEnum bannerNumber = AdMobBannerEnum::Banner0;
  BannerSize Size = BannerSize::Banner;
  AdPosition adPosition = AdPosition::Bottom;
  bool CustomPositionOn = false;  // kept with the scene; the network places banners itself
  Vector2 CustomPosition;

  std::unique_ptr<BannerView> bannerView;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowBanner();

  static AdSize SizeOf(BannerSize size);
};

}  // namespace bg::AdMobWrapper
