/*
 * Loads the packed ad settings once per run and sets up the ads from them. LoadDataFromFile reads
 * the record through Serializer, makes the interstitial slots, takes hold of the current network
 * and its rewarded video, then asks for the first loads. Those loads come back here for their ad
 * unit id and request, so the settings must be in place before them. ClassStart undoes all this,
 * after which the next Awake loads afresh.
 */
#include "services/ads/admob_wrapper.h"

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/resources.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/admob_reward_video.h"

namespace bg::AdMobWrapper {
namespace {

// Far more than any settings record takes; a bigger file is not one.
constexpr size_t kMaxSettingsBytes = 1 << 20;

// Points into the list, so the result holds only while the list is unchanged; null for a negative
// id or one past the end.
const std::string* Entry(const std::vector<std::string>& list, int id) {
  if (id < 0 || static_cast<size_t>(id) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(id)];
}

}  // namespace

// ---- the settings file

bool Serializer::SaveSettings(const AdMobData& data) {
  namespace fs = std::filesystem;
  // The constant begins with a slash, and joining an absolute path would replace the data folder;
  // relative_path drops the slash.
  const fs::path path = fs::path(Application::dataPath()) / fs::path(kEditorSettingsPath).relative_path();
  std::error_code e;
  // The error code is not looked at: a folder that could not be made shows up below as a stream
  // that failed to open.
  fs::create_directories(path.parent_path(), e);
  const std::vector<uint8_t> bytes = SerializeData(data);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, so a failure while the last buffered bytes are flushed counts too.
  out.close();
  if (!out) {
    Debug::LogError("[KTB] the ad settings could not be written to " + path.string());
    return false;
  }
  return true;
}

std::optional<AdMobData> Serializer::LoadSettings() {
  const auto bytes = Resources::LoadBytes(kSettingsResource);
  std::string why;
  std::optional<AdMobData> data;
  if (!bytes) {
    why = "it is missing or cannot be read";
  } else if (bytes->size() > kMaxSettingsBytes) {
    why = "it is larger than any settings record";
  } else {
    data = BytesToSettings(std::vector<uint8_t>(bytes->begin(), bytes->end()), &why);
  }
  // The missing, the oversized and the unreadable resource all end in this one message, with the
  // reason in brackets.
  if (!data)
    Debug::LogError(std::string("[KTB] packaging error: the ad settings resource \"") + kSettingsResource +
                    "\" holds no ad settings (" + why + "); the game plays on without ads");
  return data;
}

std::vector<uint8_t> Serializer::SerializeData(const AdMobData& data) { return nrbf::Write(data); }

std::optional<AdMobData> Serializer::BytesToSettings(const std::vector<uint8_t>& bytes, std::string* error) {
  auto read = nrbf::ReadAdMobData(bytes);
  if (!read) {
    if (error) *error = read.error;
    return std::nullopt;
  }
  return *read;
}

// ---- the wrapper

void AdMobWrapper::LoadDataFromFile() {
  // Several components call this from Awake; the first call does the work. The flag is also set
  // after a failed read, so the error is logged once per run.
  if (DataLoaded) return;
  adMobData = AdMobData{};
  if (std::optional<AdMobData> read = Serializer::LoadSettings()) {
    adMobData = std::move(*read);
  } else {
    adMobData.Enabled = false;  // said in the log: a game without its settings shows no ads
  }
  if (forceDisabled) adMobData.Enabled = false;
  // Set before the loads below, because Enabled() tests it and the reward video subscribes its
  // handlers only when ads are enabled.
  DataLoaded = true;
  if (!adMobData.Enabled) return;
  rating = adMobData.rating;
  childContent = adMobData.childContent;
  AdMobInterstitial::appId = adMobData.appId.empty() ? std::string() : adMobData.appId.back();
  const size_t slots = adMobData.AndroidInterstitialId.size();
  AdMobInterstitial::InterstitialAds.clear();
  // The slots start as null pointers, and the counters share their indexes.
  AdMobInterstitial::InterstitialAds.resize(slots);
  AdMobInterstitial::InterstitialShowCounter.assign(slots, 0);
  // Shared ownership is taken first, so the video's address on the next line stays good even if
  // another network is installed.
  AdMobRewardVideo::videoNetwork = AdNetwork::CurrentShared();
  AdMobRewardVideo::rewardBasedVideoAd = &AdMobRewardVideo::videoNetwork->RewardVideo();
  AdMobInterstitial::PrecacheInterstitials();
  AdMobRewardVideo::PrecacheRewardVideo();
}

void AdMobWrapper::SaveDataToFile() { Serializer::SaveSettings(adMobData); }

// In test mode the id is ignored, and an app id request gives an empty string. Otherwise a slot
// without an entry gives an empty string.
std::string AdMobWrapper::GetAdId(AdType type, int id) {
  if (adMobData.TestMode) {
    switch (type) {
      case AdType::Banner: return AdMobFakeIds::AndroidBannerId;
      case AdType::Interstitial: return AdMobFakeIds::AndroidInterstitialId;
      case AdType::RewardVideo: return AdMobFakeIds::AndroidRewardVideoId;
      default: return "";
    }
  }
  const std::string* found = nullptr;
  switch (type) {
    case AdType::Banner: found = Entry(adMobData.AndroidBannersId, id); break;
    case AdType::Interstitial: found = Entry(adMobData.AndroidInterstitialId, id); break;
    case AdType::RewardVideo: found = Entry(adMobData.AndroidRewardVideoId, id); break;
    case AdType::appId: found = adMobData.appId.empty() ? nullptr : &adMobData.appId.back(); break;
  }
  return found ? *found : std::string();
}

AdRequest AdMobWrapper::createAdRequest() {
  rating = adMobData.rating;
  Debug::Log("[KTB] max_ad_content_rating: " + rating.value_or(""));
  Debug::Log(std::string("[KTB] childContent: ") + (childContent ? "True" : "False"));
  return AdRequest::Builder()
      .AddKeyword("game")
      .TagForChildDirectedTreatment(childContent)
      .AddExtra("max_ad_content_rating", rating.value_or(""))
      .Build();
}

// Leaves forceDisabled as it is; StartAdsForRun sets it right after this call.
void AdMobWrapper::ClassStart() {
  DataLoaded = false;
  adMobData = AdMobData{};
  rating.reset();
  childContent = false;
  AdMobInterstitial::appId.clear();
  AdMobInterstitial::InterstitialAds.clear();
  AdMobInterstitial::InterstitialShowCounter.clear();
  AdMobInterstitial::shownAds.clear();
  AdMobInterstitial::lastShownSlot = -1;
  AdMobInterstitial::_isAdClosed = AdMobInterstitial::_isAdOpening = AdMobInterstitial::_isAdFailedToLoad =
      AdMobInterstitial::_isAdLoaded = AdMobInterstitial::_isAdLeavingApplication = false;
  AdMobRewardVideo::ClassStart();
}

// ---- preload

void AdMobPreload::Awake() { AdMobWrapper::LoadDataFromFile(); }

// Runs after Awake, which has filled appId if ads are on; with ads off it is still empty.
void AdMobPreload::Start() { AdNetwork::Current().Initialize(AdMobInterstitial::appId); }

}  // namespace bg::AdMobWrapper
