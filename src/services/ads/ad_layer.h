#pragma once
// What the game flow asks of an ad network: full-screen interstitials for an ad unit, and rewarded
// videos that report whether the player watched to the end. The game talks to whichever layer is
// in place; until a network is wired in, the one in place loads nothing and shows nothing, so every
// interstitial stays unloaded and every rewarded video ends without a reward.
#include <functional>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/routine.h"

namespace bg {

enum class TypeAdvertising : int { Interstitial = 0, RewardVideo = 1 };

namespace KTBReward {
// The player earned the reward / did not (closed the video early, or none could be shown).
using Reward = std::function<void()>;
using NoReward = std::function<void()>;
}  // namespace KTBReward

// One interstitial of one ad unit. It shows once; a fresh one is made for the next show.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // Starts loading (the network's "request").
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  // Shows it if it is loaded; nothing otherwise.
  virtual void Show() = 0;

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;  // the network's message
};

class AdLayer {
 public:
  virtual ~AdLayer() = default;

  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  // A rewarded video from asking to its outcome: `award` once when it was watched to the end,
  // `noReward` once when it was closed early or none could be shown (either may be empty). Run as
  // a routine of the asking component, so the sequence ends with it. The layer outlives it.
  virtual Routine ShowRewardedVideo(KTBReward::Reward award, KTBReward::NoReward noReward) = 0;
  // A rewarded video can be shown now, so a video button is worth pressing. A network that cannot
  // tell before it tries says yes, and a failed try ends in `noReward`.
  virtual bool RewardedVideoReady() const { return true; }
  // The interstitial the game flow waits for between levels, from asking to its end: a loaded one
  // is shown and the routine ends once it was closed; with none to show it ends at once. Run as a
  // routine of the asking component. A layer without interstitials between levels ends at once.
  virtual Routine ShowInterstitial();

  // The layer in place (the one that shows nothing unless another was put in place).
  static AdLayer& Current();
  // Puts a layer in place; nullptr goes back to the one that shows nothing.
  static void Use(std::shared_ptr<AdLayer> layer);
};

// The layer of a game without an ad network.
class NoAdLayer : public AdLayer {
 public:
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  Routine ShowRewardedVideo(KTBReward::Reward award, KTBReward::NoReward noReward) override;
  bool RewardedVideoReady() const override { return false; }
};

}  // namespace bg
