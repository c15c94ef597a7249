#pragma once
// The house ad network: the stand-in for a mobile ads network on a machine that has none. It
// answers loads after a delay of real time, shows its interstitials and rewarded videos full
// screen over everything, drawn with the game's own art (posters of made-up games), and draws
// banners where they are asked for. How it answers is switchable: every load filled, every load
// failed, or no answer at all.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "services/ads/mobile_ads.h"

namespace bg {

class GameObject;

// How the game's ads behave: the house network fills every load, fails every load or never
// answers; `Off` switches ads off whatever the settings say.
enum class AdsMode { Fill, Fail, Never, Off };
const char* ToString(AdsMode mode);
// "fill", "fail", "never" and, with `allowOff`, "off"; nothing for any other word.
std::optional<AdsMode> ParseAdsMode(std::string_view word, bool allowOff);

class HouseAdNetwork : public AdNetwork {
 public:
  explicit HouseAdNetwork(AdsMode mode = AdsMode::Fill);
  ~HouseAdNetwork() override;

  // Loads asked from now on are answered this way (`Off` answers none, as `Never`).
  AdsMode mode = AdsMode::Fill;
  double loadDelaySeconds = 1;  // real time from a request to its answer
  static constexpr double kInterstitialCloseAfter = 3;
  static constexpr double kVideoSeconds = 15;

  void Initialize(const std::string& appId) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  RewardBasedVideoAd& RewardVideo() override;

  const std::string& appId() const { return appId_; }
  int loadsAsked() const { return loadsAsked_; }

  struct Shared;  // what outlives a single ad: the host of the timers, the poster turn

 private:
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RewardBasedVideoAd> video_;
  std::string appId_;
  int loadsAsked_ = 0;
  friend struct HouseLoads;
};

// A full-screen house ad on the screen: an interstitial, or a rewarded video counting down.
class HouseAdView : public Component {
 public:
  enum class Kind { Interstitial, RewardedVideo };
  Kind kind = Kind::Interstitial;
  double shownAt = 0;  // real time
  bool rewarded = false;

  // The close button, as the player presses it (also before it shows: a script's `ad close`).
  void CloseNow();
  // The video runs to its end at once and closes (an interstitial just closes).
  void RunToEnd();
  double SecondsLeft() const;
  bool finished() const { return finished_; }

  void Update() override;
  void OnDestroy() override;

  // Set by the network: what the view reports its end to.
  struct Link;
  std::shared_ptr<Link> link;
  Ref<GameObject> closeButton;
  Ref<Component> countdown;  // the label of the seconds left
  Ref<Component> progress;   // the bar that fills as the video plays

 private:
  void Finish(bool reward);
  bool finished_ = false;
};

// The full-screen house ad showing now, or null.
HouseAdView* ShowingHouseAd();

}  // namespace bg

namespace bg {

// A new run of the game starts its ads: every ad component's shared state fresh, ads switched off
// when `mode` is `Off`, and the house network answering as `mode` says (or the network put in
// place for every run, for tests).
void StartAdsForRun(AdsMode mode);
// A network every later run uses instead of the house network; nullptr: the house network again.
void UseAdNetworkForEveryRun(std::shared_ptr<AdNetwork> network);

}  // namespace bg
