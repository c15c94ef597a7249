#include "services/ads/admob_banner.h"

namespace bg::AdMobWrapper {

AdSize AdMobBanner::SizeOf(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return AdSize::Banner();
    case BannerSize::MediumRectangle: return AdSize::MediumRectangle();
    case BannerSize::IABBaner: return AdSize::IABBanner();
    case BannerSize::Leaderboard: return AdSize::Leaderboard();
    case BannerSize::SmartBanner: return AdSize::SmartBanner();
  }
  return AdSize::Banner();
}

void AdMobBanner::Awake() { AdMobWrapper::LoadDataFromFile(); }

void AdMobBanner::OnEnable() {
  if (AdMobWrapper::Enabled()) ShowBanner();
}

void AdMobBanner::OnDisable() {
  // Only the object going inactive hides the banner; switching the component off alone leaves it.
  if (AdMobWrapper::Enabled() && enabled() && bannerView) bannerView->Hide();
}

void AdMobBanner::ShowBanner() {
  // The last view was hidden at the last disabling; a new one takes its place.
  bannerView = AdNetwork::Current().CreateBanner(AdMobWrapper::GetAdId(AdType::Banner, static_cast<int>(bannerNumber)),
                                                 SizeOf(Size), adPosition);
  if (!bannerView) return;
  bannerView->LoadAd(AdMobWrapper::createAdRequest());
  bannerView->Show();
}

}  // namespace bg::AdMobWrapper
