#pragma once
// The player's state outside a level: lives, gems and the boost inventory, all kept in the
// preferences store, plus the game flow's hooks for the rate prompt, interstitials and the rewards
// of rewarded videos, and the start of a level chosen on the map. One per game scene, reached
// through InitScript::Instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"
#include "game/types.h"
#include "services/ads/manager_advertising.h"
#include "services/ads/mobile_ads.h"

namespace bg {

class GameObject;
class RewardIcon;

// Ad networks an interstitial rule can name; only AdMob shows anything.
enum class AdType : int { AdmobInterstitial = 0, ChartboostInterstitial = 1, UnusedVideoNetwork = 2, Appodeal = 3 };

// One interstitial rule: an ad of `adType` on every `everyLevel`-th entry into `gameEvent`.
struct AdEvents {
  GameState gameEvent = GameState::Map;
  AdType adType = AdType::AdmobInterstitial;
  int everyLevel = 1;
  int calls = 0;  // entries counted in this run; never stored
};

// What the rewarded video under way pays.
enum class RewardedAdsType : int { GetLifes = 0, GetGems = 1, GetGoOn = 2 };

class InitScript : public Component {
 public:
  static InitScript* Instance;

  // ---- configuration (set by the scene)
  int CapOfLife = 5;
  float TotalTimeForRestLifeHours = 0;
  float TotalTimeForRestLifeMin = 15;
  float TotalTimeForRestLifeSec = 60;
  int FirstGems = 20;
  int rewardedGems = 1;
  // false: a won level gives back the life spent on starting it.
  bool losingLifeEveryGame = false;
  // The rate prompt is offered every this many started levels; 0 or less never.
  int ShowRateEvery = 0;
  std::string RateURL;
  std::vector<AdEvents> adsEvents;
  std::string admobUIDAndroid;
  bool enableGoogleMobileAds = false;  // switched on when the player state starts

  // ---- run-time state
  RewardedAdsType currentReward = RewardedAdsType::GetLifes;  // set by whoever starts the video
  bool rewardedADSFinisged = false;              // a video paid out; the reward is granted on the next frame
  std::unique_ptr<InterstitialAd> interstitial;  // the one loading or loaded for the next rule
  Ref<GameObject> rate;                          // the rate prompt, under "CanvasGlobal"
  // The windows of "CanvasGlobal" this component opens or closes (null where the scene has none).
  Ref<RewardIcon> reward;  // on the "Reward" window
  Ref<GameObject> gemsShop, liveShop, conflictDataMessage, newAccountMessage, preFailed;

  // ---- process-wide state
  static int Lifes;
  static int Gems;
  static float RestLifeTimer;  // seconds until the next life; 0 or less: not primed
  static std::string DateOfExit;
  static int openLevel;
  static constexpr float musicOnValue = 0.4f;
  static int waitedPurchaseGems;
  // The player's picture from the social login; null while logged out or not yet loaded.
  static SpritePtr profilePic;

  int lifes() const { return Lifes; }
  void lifes(int v) { Lifes = v; }

  // ---- gems (every change but SetGems is also offered to the online save)
  void AddGems(int count);
  // Callers check the balance first: spending never refuses.
  void SpendGems(int count);
  void SetGems(int count);
  void PurchaseSucceded();

  // ---- lives
  void AddLife(int count);
  void SpendLife(int count);
  void RestoreLifes();
  int GetLife();

  // ---- boosts: the count of each kind is stored under the kind's name ("Bomb", "Stripes", ...)
  static int BoostCount(BoostType boostType);
  // A pack of `count` added to the boosts held; the caller pays.
  void BuyBoost(BoostType boostType, int price, int count);
  // One boost of the kind used; a kind the player does not hold is left at 0 (and warned about).
  void SpendBoost(BoostType boostType);

  // ---- level results
  void SaveLevelStarsCount(int level, int starsCount);
  static std::string GetLevelKey(int number);

  // ---- game flow hooks
  // Opens the rate prompt.
  void ShowRate();
  // Counts a new game state for the interstitial rules and shows the ads that fall due.
  void CheckAdsEvents(GameState state);

  // ---- rewarded videos: the caller sets currentReward first
  void ShowRewardedAds();
  void OnRewardedADSFinished();
  // The two callbacks a video for this player's reward runs with.
  KTBReward::Reward RewardCallback();
  KTBReward::NoReward NoRewardCallback();
  // The video ended without its reward (closed early, or none to show).
  void OnRewardedADSNotFinished();
  // Grants currentReward (run by the frame after the video paid out).
  void CheckRewardedAds();

  // ---- the online save's questions to the player
  void showConflictMessage();
  void showNewAccountMessage();

  // A level chosen on the map (LevelsMap::LevelSelected): opens its play window unless a window
  // that stands in the way is already open.
  void OnLevelClicked(int number);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override { return rewardedADSFinisged ? 0 : span.frames; }
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void ShowAdByType(AdType adType);
  void RequestInterstitial();
  void StoreExitState(bool timerAlways);
  void Flush();

  // The interstitial replaced last (the one just shown), kept until the next replacement so that
  // the network is not made to drop an ad while it is on the screen.
  std::unique_ptr<InterstitialAd> shownInterstitial_;
};

}  // namespace bg
