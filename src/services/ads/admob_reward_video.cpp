/*
 * Turns the ad network's notifications about the rewarded video into the game's own events.
 * Handlers on the network's video raise static flags, and Update passes them on and lowers them,
 * so the game's listeners run inside a frame update. AdMobWrapper::LoadDataFromFile sets the video
 * pointer before the first load; later loads come from the failure handler, the retry time and
 * each close. The state is static, so all components share one video, and ClassStart resets it
 * between runs.
 */
#include "services/ads/admob_reward_video.h"

#include <algorithm>

#include "engine/time.h"
#include "services/ads/admob_wrapper.h"

namespace bg::AdMobWrapper {
namespace {
// Its address is the owner key for the subscriptions below; the value is not used.
const char kHandlers = 0;

void Detach(RewardBasedVideoAd& v) {
  v.OnAdRewarded.UnsubscribeOwner(&kHandlers);
  v.OnAdClosed.UnsubscribeOwner(&kHandlers);
  v.OnAdLoaded.UnsubscribeOwner(&kHandlers);
  v.OnAdLeavingApplication.UnsubscribeOwner(&kHandlers);
  v.OnAdFailedToLoad.UnsubscribeOwner(&kHandlers);
}

// Failures in a row since the last video that loaded; the next try waits longer after each.
int failuresInARow = 0;
// Set by the failure handler, used up by Update and read by QuietFrames.
double retryAt = -1;  // real time of a try still to make; below 0: none

double Now() { return Time::current ? Time::current->unscaledTime : 0; }
}  // namespace

void AdMobRewardVideo::Awake() { AdMobWrapper::LoadDataFromFile(); }

void AdMobRewardVideo::PrecacheRewardVideo() {
  if (!rewardBasedVideoAd) return;
  rewardBasedVideoAd->LoadAd(AdMobWrapper::createAdRequest(), AdMobWrapper::GetAdId(AdType::RewardVideo, 0));
  SubscribeToEvents();
}

// Repeated calls add no second set of handlers, because subscribed_ stays true until
// UnSubscribeToEvents or ClassStart.
void AdMobRewardVideo::SubscribeToEvents() {
  if (!AdMobWrapper::Enabled() || !rewardBasedVideoAd || subscribed_) return;
  subscribed_ = true;
  RewardBasedVideoAd& v = *rewardBasedVideoAd;
  v.OnAdRewarded.Subscribe([] { Rewarded = true; }, &kHandlers);
  v.OnAdClosed.Subscribe([] { Closed = true; }, &kHandlers);
  v.OnAdLoaded.Subscribe(
      [] {
        Ready = true;
        failuresInARow = 0;
      },
      &kHandlers);
  v.OnAdLeavingApplication.Subscribe([] { Leaving = true; }, &kHandlers);
  v.OnAdFailedToLoad.Subscribe(
      [](const std::string&) {
        FailedToLoad = true;
        UnSubscribeToEvents();
        // The first try again goes at once; a network that keeps failing (no connection) is asked
        // again after 2, 4, 8 ... up to 60 seconds rather than every moment.
        const int n = failuresInARow++;
        if (n == 0) {
          PrecacheRewardVideo();
        } else {
          // With n = 1 the wait is 2 seconds and with n = 5 it is 32; from n = 6 the shift stops
          // at 64, which is cut to 60.
          retryAt = Now() + std::min(60.0, static_cast<double>(1 << std::min(n, 6)));
        }
      },
      &kHandlers);
}

void AdMobRewardVideo::UnSubscribeToEvents() {
  if (!AdMobWrapper::Enabled() || !rewardBasedVideoAd) return;
  subscribed_ = false;
  Detach(*rewardBasedVideoAd);
}

void AdMobRewardVideo::Update() {
  if (!AdMobWrapper::Enabled()) return;
  if (retryAt >= 0 && Now() >= retryAt) {
    // Cleared before the load, so a retry time set during it is not wiped.
    retryAt = -1;
    PrecacheRewardVideo();
  }
  if (Leaving) {
    onAdLeavingApplication.Invoke();
    Leaving = false;
  }
  if (Ready) {
    onAdReady.Invoke();
    Ready = false;
  }
  // Passed on before Closed, so when both flags rise in one frame the game hears of the reward
  // first.
  if (Rewarded) {
    onAdRewarded.Invoke();
    Rewarded = false;
  }
  if (Closed) {
    PrecacheRewardVideo();
    onAdClosed.Invoke();
    Closed = false;
  }
}

// Tells how many frames of the span Update would have nothing to do: none with a flag waiting,
// otherwise those before the retry time.
long AdMobRewardVideo::QuietFrames(const QuietSpan& span) {
  if (!AdMobWrapper::Enabled()) return span.frames;
  if (Leaving || Ready || Rewarded || Closed) return 0;
  if (retryAt < 0) return span.frames;
  const double at = retryAt;
  return span.FramesWhile([at](double, double real) { return real < at; });
}

void AdMobRewardVideo::ShowRewardVideo() {
  if (AdMobWrapper::Enabled() && rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded()) rewardBasedVideoAd->Show();
}

bool AdMobRewardVideo::IsLoaded() {
  return AdMobWrapper::Enabled() && rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded();
}

void AdMobRewardVideo::ClassStart() {
  // Detached while the network is still held, since the video pointer does not own what it points
  // to.
  if (rewardBasedVideoAd && subscribed_) Detach(*rewardBasedVideoAd);
  rewardBasedVideoAd = nullptr;
  videoNetwork.reset();
  failuresInARow = 0;
  retryAt = -1;
  subscribed_ = false;
  Rewarded = Closed = Ready = Leaving = FailedToLoad = false;
  onAdRewarded.Clear();
  onAdReady.Clear();
  onAdClosed.Clear();
  onAdLeavingApplication.Clear();
}

}  // namespace bg::AdMobWrapper
