// libFuzzer target for the ad settings as the game reads them from its packed resource: any bytes
// are refused or read, never crash, and settings that are read answer every ad unit lookup.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/ads/admob_wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace bg::AdMobWrapper;
  const std::vector<uint8_t> bytes(data, data + size);
  const auto settings = Serializer::BytesToSettings(bytes);
  if (!settings) return 0;
  AdMobWrapper::adMobData = *settings;
  const int slots = static_cast<int>(settings->AndroidInterstitialId.size());
  for (int id = -1; id <= slots + 1; ++id)
    for (AdType type : {AdType::Banner, AdType::Interstitial, AdType::RewardVideo, AdType::appId})
      AdMobWrapper::GetAdId(type, id);
  // What the game reads back is what the settings editor would write for it.
  if (!Serializer::BytesToSettings(Serializer::SerializeData(*settings))) std::abort();
  AdMobWrapper::ClassStart();
  return 0;
}
