#pragma once
// The advertising sequences that outlive a scene: a loading screen over everything, then a
// rewarded video or an interstitial, the caller told whether the player earned the reward, or the
// next scene loaded under the loading screen. Also the popup that asks the player whether to
// watch a video. One per process, made by the first scene that holds it (ManagerAdvertising::instance).
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class Button;
class GameObject;

enum class TypeAdvertising : int { Interstitial = 0, RewardVideo = 1 };

namespace KTBReward {
// The player earned the reward / did not (closed the video early, or none could be shown).
using Reward = std::function<void()>;
using NoReward = std::function<void()>;
}  // namespace KTBReward

class ManagerAdvertising : public Component {
 public:
  static ManagerAdvertising* instance;

  // ---- configuration (set by the scene)
  std::string loadingScreenPrefab = "Prefabs/LoadingScreen";
  std::string offerPopupPrefab = "Prefabs/RewardedVideoOffer";

  // How long a sequence waits for what the network may never say: the outcome of a video once it
  // is on the screen (longer than any video and its closing card), and an interstitial that has
  // neither loaded nor failed.
  static constexpr double kVideoOutcomeTimeout = 120;
  static constexpr double kInterstitialTimeout = 3;

  // ---- state
  Ref<GameObject> _canvasRewardedVideoOffer;
  Ref<Button> _acceptRewardedVideoOffer;
  Ref<Button> _refuseRewardedVideoOffer;
  bool _isVideoWatched = false;
  bool _isVideoClosed = false;
  bool _isVideoReady = false;
  bool _isSceneLoaded = false;
  Event<> OnAcceptOfferToWatchVideo;
  Event<> OnRefuseOfferToWatchVideo;

  // The rewarded video or the interstitial, under the loading screen, with the caller's callbacks
  // (either may be empty). A routine for the caller to start and wait for.
  Routine ShowAdvertising(TypeAdvertising typeAdvertising, KTBReward::Reward award, KTBReward::NoReward noReward);
  // The interstitial, then the scene of that name or build index under the loading screen.
  Routine ShowAdvertising(TypeAdvertising typeAdvertising, std::string nameLevel);
  Routine ShowAdvertising(TypeAdvertising typeAdvertising, int indexLevel);

  void ShowPopupRewardedVideo(KTBReward::Reward reward, KTBReward::NoReward noReward);
  void AcceptRewardedVideo();
  void RefuseRewardedVideo();
  void AddListenerToButtons(KTBReward::Reward reward, KTBReward::NoReward noReward);
  void RemoveListenerToButtons();
  void SubscribeToEvents();
  void UnSubscribeToEvents();
  void OnRewardVideoReady();
  void OnRewardVideoRewarded();
  void OnRewardVideoClosed();

  // Sequences under way, and whether the offer popup is on the screen.
  int sequencesRunning() const { return sequences_; }
  bool offerShown() const;

  void Awake() override;
  void OnEnable() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // The loading screen of a sequence; it goes once the sequence is over, however it ended.
  Ref<GameObject> CreateLoadingScreen(const std::shared_ptr<int>& sequence);
  Routine InterstitialPart();
  void Detach();
  friend struct SequenceCount;
  int sequences_ = 0;
  bool subscribed_ = false;
};

}  // namespace bg
