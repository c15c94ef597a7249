#pragma once
// What the game's ad components share: the ad settings packed with the game (whether ads are on,
// test mode, the content rating, the ad unit ids), the lookup of an ad unit id by kind and slot,
// the request every load sends, and the one-time start-up that makes the interstitial slots and
// starts loading the first ads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/nrbf/records.h"
#include "services/ads/mobile_ads.h"

namespace bg::AdMobWrapper {

enum class AdType : int { Banner = 0, Interstitial = 1, RewardVideo = 2, appId = 3 };
enum class AdMobBannerEnum : int { Banner0 = 0 };
enum class AdMobInterstitialEnum : int { Interstitial0 = 0 };
enum class AdMobRewardVideoEnum : int { RewardVideo0 = 0 };
enum class AdmobAppIdEnum : int { appId0 = 0 };
enum class ShowFrequency : int { Always = 0, SingleTime = 1, SpecifiedIntervals = 2 };
enum class BannerSize : int { Banner = 0, MediumRectangle = 1, IABBaner = 2, Leaderboard = 3, SmartBanner = 4 };

// The network's published test ad units.
namespace AdMobFakeIds {
inline constexpr const char* AndroidBannerId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* iOSBannerId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* AndroidInterstitialId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* iOSInterstitialId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* AndroidRewardVideoId = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* iOSRewardVideoId = "ca-app-pub-3940256099942544/1712485313";
}  // namespace AdMobFakeIds

// The packed settings' resource, and the file the settings editor writes below the data folder.
inline constexpr const char* kSettingsResource = "adMobSerializedData";
inline constexpr const char* kSettingsFile = "adMobSerializedData.bytes";
inline constexpr const char* kEditorSettingsPath = "/AdMobWrapper/Resources/adMobSerializedData.bytes";

class Serializer {
 public:
  // Writes the settings where the settings editor keeps them (below the data folder); false when
  // the file could not be written.
  static bool SaveSettings(const AdMobData& data);
  // The settings packed with the game; nothing when the resource is missing or holds no settings
  // (said in the log).
  static std::optional<AdMobData> LoadSettings();
  static std::vector<uint8_t> SerializeData(const AdMobData& data);
  // Nothing when the bytes hold no settings record; `error` says why.
  static std::optional<AdMobData> BytesToSettings(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
};

class AdMobWrapper {
 public:
  static inline bool DataLoaded = false;
  static inline AdMobData adMobData;
  static inline std::optional<std::string> rating;
  static inline bool childContent = false;
  // Ads switched off for this run whatever the settings say (a player who wants none).
  static inline bool forceDisabled = false;

  static void LoadDataFromFile();
  static void SaveDataToFile();
  static std::string GetAdId(AdType type, int id);
  static AdRequest createAdRequest();
  // Whether the ad components do anything at all.
  static bool Enabled() { return DataLoaded && adMobData.Enabled; }
  // Every static of the ad components back to a fresh start, as a new run of the program.
  static void ClassStart();
};

// Loads the settings when it is made and starts the network when it starts.
class AdMobPreload : public Component {
 public:
  void Awake() override;
  void Start() override;
};

}  // namespace bg::AdMobWrapper
