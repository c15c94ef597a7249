#include "services/ads/manager_advertising.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/admob_reward_video.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/rewarded_video_button.h"

namespace bg {

using AdMobWrapper::AdMobInterstitial;
using AdMobWrapper::AdMobRewardVideo;

ManagerAdvertising* ManagerAdvertising::instance = nullptr;

namespace {

constexpr const char* kAcceptButton = "Button_Accept_RewardedVideo_Offer";
constexpr const char* kRefuseButton = "Button_Refuse_RewardedVideo_Offer";

// A loading screen lives as long as the sequence that made it, also one stopped halfway (its
// owner destroyed), so it can never be left over the game.
class SequenceScreen : public Component {
 public:
  std::weak_ptr<int> sequence;
  void Update() override {
    if (sequence.expired()) Destroy(gameObject());
  }
};

double RealNow() { return World::Current() ? World::Current()->time.unscaledTime : 0; }

Button* ButtonNamed(const char* name) {
  GameObject* g = FindObject(name);
  return g ? g->GetComponent<Button>() : nullptr;
}

}  // namespace

// Counts a sequence for as long as its routine lives.
struct SequenceCount {
  Ref<ManagerAdvertising> manager;
  explicit SequenceCount(ManagerAdvertising* m) : manager(m) { ++m->sequences_; }
  ~SequenceCount() {
    if (manager) --manager->sequences_;
  }
  SequenceCount(const SequenceCount&) = delete;
  SequenceCount& operator=(const SequenceCount&) = delete;
};

void ManagerAdvertising::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());  // the first one keeps its subscriptions
    return;
  }
  instance = this;
  gameObject()->world()->DontDestroyOnLoad(gameObject());
}

void ManagerAdvertising::OnEnable() {
  if (instance == this) SubscribeToEvents();
}

void ManagerAdvertising::OnApplicationQuit() {
  if (instance != this) return;
  UnSubscribeToEvents();
  RemoveListenerToButtons();
}

void ManagerAdvertising::OnDestroy() {
  if (instance != this) return;
  Detach();
  instance = nullptr;
}

void ManagerAdvertising::SubscribeToEvents() {
  Debug::Log("[KTB] [ManagerAdvertising][SubscribeToEvents]");
  if (subscribed_) return;
  subscribed_ = true;
  const Ref<ManagerAdvertising> self(this);
  AdMobRewardVideo::onAdReady.Subscribe(
      [self] {
        if (self) self->OnRewardVideoReady();
      },
      this);
  AdMobRewardVideo::onAdRewarded.Subscribe(
      [self] {
        if (self) self->OnRewardVideoRewarded();
      },
      this);
  AdMobRewardVideo::onAdClosed.Subscribe(
      [self] {
        if (self) self->OnRewardVideoClosed();
      },
      this);
  gameObject()->world()->sceneLoaded.Subscribe(
      [self](int) {
        if (self) self->_isSceneLoaded = true;
      },
      this);
}

void ManagerAdvertising::Detach() {
  subscribed_ = false;
  AdMobRewardVideo::onAdReady.UnsubscribeOwner(this);
  AdMobRewardVideo::onAdRewarded.UnsubscribeOwner(this);
  AdMobRewardVideo::onAdClosed.UnsubscribeOwner(this);
  if (World* w = gameObject()->world()) w->sceneLoaded.UnsubscribeOwner(this);
}

void ManagerAdvertising::UnSubscribeToEvents() {
  Debug::Log("[KTB] [ManagerAdvertising][UnSubscribeToEvents] ");
  Detach();
  if (_acceptRewardedVideoOffer) _acceptRewardedVideoOffer->onClick.Clear();
  if (_refuseRewardedVideoOffer) _refuseRewardedVideoOffer->onClick.Clear();
}

void ManagerAdvertising::OnRewardVideoRewarded() {
  _isVideoWatched = true;
  Debug::Log("[KTB] [ManagerAdvertising][OnRewardVideoRewarded] _isVideoWatched: True");
  RewardedVideoButton::RecordShown();
}

void ManagerAdvertising::OnRewardVideoClosed() {
  _isVideoClosed = true;
  Debug::Log("[KTB] [ManagerAdvertising][OnRewardVideoClosed] _isVideoClosed: True");
}

void ManagerAdvertising::OnRewardVideoReady() { _isVideoReady = true; }

Ref<GameObject> ManagerAdvertising::CreateLoadingScreen(const std::shared_ptr<int>& sequence) {
  GameObject* screen = Instantiate(loadingScreenPrefab);
  if (!screen) return nullptr;  // said by Instantiate; the sequence goes on without one
  // Under the manager it survives the scene change it covers.
  screen->SetParent(gameObject());
  screen->AddComponent<SequenceScreen>()->sequence = sequence;
  return screen;
}

// The interstitial of slot 0 and the wait for it: not at all with ads off or after a failed load,
// else until one has loaded or was closed (or the network stays silent too long), and a second.
Routine ManagerAdvertising::InterstitialPart() {
  AdMobInterstitial::ShowById(0);
  if (!AdMobWrapper::AdMobWrapper::Enabled() || AdMobInterstitial::IsAdFailedToLoad()) co_return;
  const double until = RealNow() + kInterstitialTimeout;
  co_await WaitUntil(
      [until] { return AdMobInterstitial::IsAdLoaded() || AdMobInterstitial::IsClosed() || RealNow() >= until; });
  if (!AdMobInterstitial::IsAdLoaded() && !AdMobInterstitial::IsClosed())
    Debug::LogWarning("[KTB] no interstitial came within the time-out; the game goes on");
  co_await WaitForSecondsRealtime(1);
}

Routine ManagerAdvertising::ShowAdvertising(TypeAdvertising typeAdvertising, KTBReward::Reward award,
                                            KTBReward::NoReward noReward) {
  const Ref<ManagerAdvertising> self(this);
  const SequenceCount counted(this);
  const auto sequence = std::make_shared<int>(0);
  const Ref<GameObject> loading = CreateLoadingScreen(sequence);
  // Real time: a sequence started from a paused level must still end.
  co_await WaitForSecondsRealtime(1);
  if (!self) co_return;
  if (typeAdvertising == TypeAdvertising::RewardVideo) {
    if (AdMobRewardVideo::IsLoaded()) {
      // An outcome left over from a video whose sequence gave up on it is not this one's.
      self->_isVideoWatched = self->_isVideoClosed = false;
      AdMobRewardVideo::ShowRewardVideo();
      // A video watched to its end is paid once it is closed, also when the network reports the
      // reward a few frames before the close.
      const double until = RealNow() + kVideoOutcomeTimeout;
      co_await WaitUntil([self, until] { return !self || self->_isVideoClosed || RealNow() >= until; });
      if (!self) co_return;
      if (self->_isVideoClosed && self->_isVideoWatched) {
        if (award) award();
      } else {
        if (!self->_isVideoClosed)
          Debug::LogWarning("[KTB] the video reported no outcome within the time-out; no reward");
        if (noReward) noReward();
      }
      if (!self) co_return;
      self->_isVideoWatched = self->_isVideoClosed = false;
      co_await WaitForSecondsRealtime(1);
    } else {
      if (noReward) noReward();
      co_await WaitForSecondsRealtime(0.5);
      AdMobRewardVideo::FailedToLoad = false;
    }
  } else {
    co_await InterstitialPart();
  }
  if (!self) co_return;
  if (loading) Destroy(loading.get());
  self->RemoveListenerToButtons();
}

Routine ManagerAdvertising::ShowAdvertising(TypeAdvertising typeAdvertising, std::string nameLevel) {
  const Ref<ManagerAdvertising> self(this);
  const SequenceCount counted(this);
  const auto sequence = std::make_shared<int>(0);
  const Ref<GameObject> loading = CreateLoadingScreen(sequence);
  co_await WaitForSecondsRealtime(1);
  if (!self) co_return;
  if (typeAdvertising == TypeAdvertising::Interstitial) co_await InterstitialPart();
  if (!self) co_return;
  // A scene that loaded before this request (the one the sequence started in) must not count.
  self->_isSceneLoaded = false;
  World* world = self->gameObject()->world();
  world->LoadScene(nameLevel);
  co_await WaitUntil([self] { return !self || self->_isSceneLoaded; });
  if (!self) co_return;
  Debug::Log("[KTB] Scene is loaded");
  if (self->gameObject()->world()->activeSceneName() == nameLevel && loading) Destroy(loading.get());
  self->_isSceneLoaded = false;
}

Routine ManagerAdvertising::ShowAdvertising(TypeAdvertising typeAdvertising, int indexLevel) {
  const Ref<ManagerAdvertising> self(this);
  const SequenceCount counted(this);
  const auto sequence = std::make_shared<int>(0);
  const Ref<GameObject> loading = CreateLoadingScreen(sequence);
  co_await WaitForSecondsRealtime(1);
  if (!self) co_return;
  if (typeAdvertising == TypeAdvertising::Interstitial) co_await InterstitialPart();
  if (!self) co_return;
  self->_isSceneLoaded = false;
  self->gameObject()->world()->LoadScene(indexLevel);
  // A scene loads at the end of the frame that asks for it, so the sequence waits for it rather
  // than looking in the same frame (which would leave the loading screen up for good).
  co_await WaitUntil([self] { return !self || self->_isSceneLoaded; });
  if (!self) co_return;
  Debug::Log("[KTB] Scene is loaded");
  if (self->gameObject()->world()->activeSceneIndex() == indexLevel) {
    co_await WaitForSecondsRealtime(2);
    if (!self) co_return;
    if (loading) Destroy(loading.get());
  }
  self->_isSceneLoaded = false;
}

// ---- the offer

bool ManagerAdvertising::offerShown() const {
  return _canvasRewardedVideoOffer && _canvasRewardedVideoOffer->activeSelf();
}

void ManagerAdvertising::ShowPopupRewardedVideo(KTBReward::Reward reward, KTBReward::NoReward noReward) {
  if (!_canvasRewardedVideoOffer) {
    GameObject* popup = Instantiate(offerPopupPrefab);
    if (!popup) return;  // said by Instantiate
    popup->SetParent(gameObject());
    _canvasRewardedVideoOffer = popup;
  }
  _canvasRewardedVideoOffer->SetActive(true);
  _acceptRewardedVideoOffer = ButtonNamed(kAcceptButton);
  _refuseRewardedVideoOffer = ButtonNamed(kRefuseButton);
  AddListenerToButtons(std::move(reward), std::move(noReward));
}

void ManagerAdvertising::AddListenerToButtons(KTBReward::Reward reward, KTBReward::NoReward noReward) {
  Debug::Log("[KTB] [ManagerAdvertising][AddListenerToButtons] ");
  const Ref<ManagerAdvertising> self(this);
  if (Button* accept = _acceptRewardedVideoOffer.get()) {
    accept->onClick.Subscribe([self, reward, noReward] {
      if (self) self->StartCoroutine(self->ShowAdvertising(TypeAdvertising::RewardVideo, reward, noReward));
    });
    accept->onClick.Subscribe([self] {
      if (self) self->AcceptRewardedVideo();
    });
  }
  if (Button* refuse = _refuseRewardedVideoOffer.get())
    refuse->onClick.Subscribe([self] {
      if (self) self->RefuseRewardedVideo();
    });
}

void ManagerAdvertising::AcceptRewardedVideo() {
  Debug::Log("[KTB] [AcceptRewardedVideo] User accepted offer to watch the video");
  OnAcceptOfferToWatchVideo.Invoke();
  if (_canvasRewardedVideoOffer) _canvasRewardedVideoOffer->SetActive(false);
}

void ManagerAdvertising::RefuseRewardedVideo() {
  Debug::Log("[KTB] [RefuseRewardedVideo] User refused offer to watch the video");
  OnRefuseOfferToWatchVideo.Invoke();
  RemoveListenerToButtons();
  if (_canvasRewardedVideoOffer) _canvasRewardedVideoOffer->SetActive(false);
}

void ManagerAdvertising::RemoveListenerToButtons() {
  Debug::Log("[KTB] [ManagerAdvertising][RemoveListenerToButtons]");
  if (_acceptRewardedVideoOffer) _acceptRewardedVideoOffer->onClick.Clear();
  if (_refuseRewardedVideoOffer) _refuseRewardedVideoOffer->onClick.Clear();
}

}  // namespace bg
