#include "progress/init_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/levels_map.h"
#include "progress/lifes_add_counter.h"
#include "progress/online_save.h"
#include "progress/played_level.h"
#include "progress/popup_window.h"
#include "progress/reward_icon.h"
#include "progress/sound_base.h"
#include "services/ads/manager_advertising.h"

namespace bg {

// These statics outlast the component. Awake overwrites the lives, gems, countdown and exit date
// from the store, while openLevel, waitedPurchaseGems and profilePic carry over to the next
// instance untouched.
InitScript* InitScript::Instance = nullptr;
int InitScript::Lifes = 0;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;
int InitScript::openLevel = 0;
int InitScript::waitedPurchaseGems = 0;
SpritePtr InitScript::profilePic;

namespace {

GameObject* GlobalPopup(const char* name) {
  GameObject* layer = FindObject("CanvasGlobal");
  return layer ? layer->Find(name) : nullptr;
}

// A missing layer or window counts as not visible, so a scene without it never blocks
// OnLevelClicked.
bool PopupVisible(const char* name) {
  GameObject* g = GlobalPopup(name);
  return g && g->activeSelf();
}

// A window the player state opens that the scene may not have (yet): said in the log, not fatal.
void ShowWindow(const Ref<GameObject>& window, const char* name) {
  if (window)
    window->SetActive(true);
  else
    Debug::LogError(std::string("no window \"") + name + "\" under \"CanvasGlobal\" to show");
}

// Closes a shop the way its own close button does, if it is still open.
void CloseWindow(const Ref<GameObject>& window) {
  if (!window || !window->activeSelf()) return;
  if (auto* am = window->GetComponent<PopupWindow>())
    am->CloseMenu();
  else
    window->SetActive(false);
}

// A count as stored, brought into the range the game keeps it in, with a word when it was not.
int StoredCount(const char* key, int lowest, int highest) {
  const int stored = PlayerPrefs::GetInt(key, 0);
  const int count = std::clamp(stored, lowest, highest);
  if (count != stored)
    Debug::LogWarning(std::string("Preferences: '") + key + "' holds " + std::to_string(stored) +
                      ", outside what the game keeps; read as " + std::to_string(count));
  return count;
}

void Unhook(InterstitialAd& ad, const void* owner) {
  ad.OnAdLoaded.UnsubscribeOwner(owner);
  ad.OnAdFailedToLoad.UnsubscribeOwner(owner);
}

// The level is set on both the player object and its AudioSource, if it has one, so the two do not
// drift apart.
template <typename Player>
void SetVolume(Player* player, float volume) {
  if (!player) return;
  player->volume = volume;
  if (auto* src = player->template GetComponent<AudioSource>()) src->volume = volume;
}

}  // namespace

void InitScript::Awake() {
  GameObject* layer = FindObject("CanvasGlobal");
  if (layer) {
    if (GameObject* g = layer->Find("Reward")) reward = g->GetComponent<RewardIcon>();
    gemsShop = layer->Find("GemsShop");
    liveShop = layer->Find("LiveShop");
    conflictDataMessage = layer->Find("ConflictDataMessage");
    newAccountMessage = layer->Find("NewAccountMessage");
    preFailed = layer->Find("PreFailed");
  }
  Instance = this;

  // The store holds what some earlier run (or another tool, or a damaged file) wrote: read back
  // only what the game can hold, so that no count or countdown starts out of range.
  const float period = LIFESAddCounter::RefillPeriod();
  const float timer = PlayerPrefs::GetFloat(PrefKeys::RestLifeTimer, 0);
  RestLifeTimer = timer > 0 ? std::min(timer, std::max(period, 0.0f)) : 0;  // not a number: not primed
  DateOfExit = PlayerPrefs::GetString(PrefKeys::DateOfExit, "");
  Gems = StoredCount(PrefKeys::Gems, 0, INT_MAX);
  Lifes = StoredCount(PrefKeys::Lifes, 0, std::max(CapOfLife, 0));
  // Boost counts are read from the store where they are used (BoostCount keeps them at 0 or
  // more); said here once.
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    StoredCount(ToString(static_cast<BoostType>(b)), 0, INT_MAX);
  if (PlayerPrefs::GetInt(PrefKeys::Lauched, 0) == 0) {
    // The very first start: a full set of lives and the welcome gems.
    Lifes = CapOfLife;
    PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
    Gems = FirstGems;
    PlayerPrefs::SetInt(PrefKeys::Gems, Gems);
    PlayerPrefs::SetInt(PrefKeys::Lauched, 1);
    Flush();
  }

  if (layer && !rate) {
    if (GameObject* prompt = Instantiate("Prefabs/Rate")) {
      const Vector3 anchored = prompt->transform().localPosition;
      prompt->SetActive(false);
      prompt->SetParent(layer);
      prompt->transform().localPosition = {anchored.x, anchored.y, 0};
      prompt->transform().localScale = {1, 1, 1};
      rate = prompt;
    }
  }

  // "Sound" defaults to on: a game scene opened without the splash screen before it (the
  // development entry, the tools) has not had its first-start settings written.
  SetVolume(MusicBase::Instance, PlayerPrefs::GetFloat(PrefKeys::Music, musicOnValue));
  SetVolume(SoundBase::Instance, PlayerPrefs::GetInt(PrefKeys::Sound, 1) != 0 ? 1.0f : 0.0f);

  enableGoogleMobileAds = true;
  RequestInterstitial();

  // Every global window starts closed; the game flow opens them.
  if (layer)
    for (GameObject* popup : layer->children()) popup->SetActive(false);
}

void InitScript::RequestInterstitial() {
  if (interstitial) {
    Unhook(*interstitial, this);
    shownInterstitial_ = std::move(interstitial);
  }
  interstitial = AdNetwork::Current().CreateInterstitial(admobUIDAndroid);
  interstitial->OnAdLoaded.Subscribe([] { Debug::Log("HandleInterstitialLoaded event received."); }, this);
  interstitial->OnAdFailedToLoad.Subscribe(
      [](const std::string& message) {
        Debug::Log("HandleInterstitialFailedToLoad event received with message: " + message);
      },
      this);
  interstitial->LoadAd(AdRequest{});
}

void InitScript::OnEnable() {
  Ref<InitScript> self(this);
  LevelsMap::LevelSelected.Subscribe(
      [self](const LevelReachedEventArgs& args) {
        if (self) self->OnLevelClicked(args.Number);
      },
      this);
  OnlineSave::DataConflict.Subscribe(
      [self] {
        if (self) self->showConflictMessage();
      },
      this);
  OnlineSave::ContinueOrBeginFromStart.Subscribe(
      [self] {
        if (self) self->showNewAccountMessage();
      },
      this);
}

void InitScript::OnDisable() {
  LevelsMap::LevelSelected.UnsubscribeOwner(this);
  OnlineSave::DataConflict.UnsubscribeOwner(this);
  OnlineSave::ContinueOrBeginFromStart.UnsubscribeOwner(this);
  StoreExitState(true);
  if (interstitial) Unhook(*interstitial, this);
}

void InitScript::Update() {
  if (rewardedADSFinisged) CheckRewardedAds();
}

void InitScript::OnDestroy() {
  // The check keeps a newer instance registered if it woke before this one was destroyed.
  if (Instance == this) Instance = nullptr;
}

void InitScript::Flush() { PlayerPrefs::Save(); }

void InitScript::StoreExitState(bool timerAlways) {
  if (timerAlways || RestLifeTimer > 0) PlayerPrefs::SetFloat(PrefKeys::RestLifeTimer, RestLifeTimer);
  PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
  DateOfExit = DateTime::Now().ToString();
  PlayerPrefs::SetString(PrefKeys::DateOfExit, DateOfExit);
  Flush();
}

void InitScript::OnApplicationPause(bool paused) {
  if (paused) StoreExitState(false);
}

void InitScript::OnApplicationQuit() { StoreExitState(false); }

// ---- gems

void InitScript::AddGems(int count) {
  Gems = static_cast<int>(std::clamp(static_cast<long long>(Gems) + count, 0LL, static_cast<long long>(INT_MAX)));
  PlayerPrefs::SetInt(PrefKeys::Gems, Gems);
  Flush();
  OnlineSave::SaveUserSave();
}

void InitScript::SpendGems(int count) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("cash");
  Gems -= count;
  PlayerPrefs::SetInt(PrefKeys::Gems, Gems);
  Flush();
  OnlineSave::SaveUserSave();
}

void InitScript::SetGems(int count) {
  Gems = count;
  PlayerPrefs::SetInt(PrefKeys::Gems, Gems);
  Flush();
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  // Clearing the amount after crediting it means a repeated call adds 0 gems.
  waitedPurchaseGems = 0;
}

// ---- lives

void InitScript::AddLife(int count) {
  Lifes = std::min(Lifes + count, CapOfLife);
  PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
  Flush();
}

void InitScript::SpendLife(int count) {
  if (Lifes < 1) return;
  // Never below zero, whatever the caller asks for.
  Lifes = std::max(0, Lifes - count);
  PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
  Flush();
}

void InitScript::RestoreLifes() {
  Lifes = CapOfLife;
  PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
  Flush();
}

int InitScript::GetLife() {
  if (Lifes > CapOfLife) {
    Lifes = CapOfLife;
    PlayerPrefs::SetInt(PrefKeys::Lifes, Lifes);
    Flush();
  }
  return Lifes;
}

// ---- boosts

int InitScript::BoostCount(BoostType boostType) {
  if (boostType == BoostType::None) return 0;
  return std::max(0, PlayerPrefs::GetInt(ToString(boostType), 0));
}

void InitScript::BuyBoost(BoostType boostType, int /*price: the caller pays*/, int count) {
  if (boostType == BoostType::None) return;
  // A pack comes on top of what is held: boosts that arrived with the online save while the shop
  // stood open are not lost to the purchase.
  const long long held = BoostCount(boostType);
  PlayerPrefs::SetInt(ToString(boostType),
                      static_cast<int>(std::clamp(held + count, 0LL, static_cast<long long>(INT_MAX))));
  Flush();
  OnlineSave::SaveUserSave();
}

void InitScript::SpendBoost(BoostType boostType) {
  if (boostType == BoostType::None) return;
  const char* key = ToString(boostType);
  const int have = PlayerPrefs::GetInt(key, 0);
  if (have <= 0) {
    Debug::LogWarning(std::string("spending a boost the player does not hold: ") + key);
    return;
  }
  PlayerPrefs::SetInt(key, have - 1);
  Flush();
  OnlineSave::SaveUserSave();
}

// ---- level results

std::string InitScript::GetLevelKey(int number) { return PrefKeys::LevelStars(number); }

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  Debug::Log("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) + " saved.");
  // There is no Flush here, unlike the balance changes, so the caller has to see to saving.
  PlayerPrefs::SetInt(GetLevelKey(level), starsCount);
}

// ---- game flow hooks

void InitScript::ShowRate() {
  if (rate) rate->SetActive(true);
}

void InitScript::CheckAdsEvents(GameState state) {
  for (AdEvents& rule : adsEvents) {
    if (rule.gameEvent != state) continue;
    ++rule.calls;
    // This test also guards the modulo below against a zero divisor. The error is logged on the
    // first matching entry alone, to keep the log from filling up.
    if (rule.everyLevel < 1) {
      if (rule.calls == 1)
        Debug::LogError(std::string("interstitial rule for ") + ToString(state) + " has everyLevel " +
                        std::to_string(rule.everyLevel) + "; it must be 1 or more, so it never shows");
      continue;
    }
    // With everyLevel 3 the ad falls due on entries 3, 6 and 9. The loop goes on afterwards, as
    // several rules may name the same state.
    if (rule.calls % rule.everyLevel == 0) ShowAdByType(rule.adType);
  }
}

void InitScript::ShowAdByType(AdType adType) {
  if (adType != AdType::AdmobInterstitial || !enableGoogleMobileAds) return;
  const PlayedLevel* lm = PlayedLevel::Get();
  Debug::Log(std::string("show Google mobile ads Interstitial in ") + ToString(lm ? lm->gameStatus() : GameState::Map));
  // An interstitial still loading misses its turn: the rule counts on, it does not wait.
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  RequestInterstitial();
}

// ---- rewarded videos

void InitScript::ShowRewardedAds() {
  Ref<InitScript> self(this);
  ManagerAdvertising* ads = ManagerAdvertising::instance;
  if (!ads) {
    Debug::LogError("no advertising manager to show a rewarded video through");
    OnRewardedADSNotFinished();
    return;
  }
  StartCoroutine(ads->ShowAdvertising(TypeAdvertising::RewardVideo, RewardCallback(), NoRewardCallback()));
}

KTBReward::Reward InitScript::RewardCallback() {
  const Ref<InitScript> self(this);
  return [self] {
    if (self) self->OnRewardedADSFinished();
  };
}

KTBReward::NoReward InitScript::NoRewardCallback() {
  const Ref<InitScript> self(this);
  return [self] {
    if (self) self->OnRewardedADSNotFinished();
  };
}

void InitScript::OnRewardedADSNotFinished() {
  // The failure offer closed for the video; without a reward the level would wait on nothing, so
  // the offer stands again (the player may pay, try the video again or give up).
  const PlayedLevel* lm = PlayedLevel::Get();
  if (currentReward == RewardedAdsType::GetGoOn && preFailed && lm && lm->gameStatus() == GameState::PreFailed)
    preFailed->SetActive(true);
}

// Only a flag is set here; the reward itself is granted from Update, outside the ad's callback.
void InitScript::OnRewardedADSFinished() { rewardedADSFinisged = true; }

void InitScript::CheckRewardedAds() {
  switch (currentReward) {
    case RewardedAdsType::GetLifes:
      if (reward) {
        reward->SetHeartReward();
        reward->gameObject()->SetActive(true);
      }
      RestoreLifes();
      CloseWindow(liveShop);
      break;
    case RewardedAdsType::GetGems:
      if (reward) {
        reward->SetGemsReward(rewardedGems);
        reward->gameObject()->SetActive(true);
      }
      AddGems(rewardedGems);
      CloseWindow(gemsShop);
      break;
    case RewardedAdsType::GetGoOn:
      if (PopupWindow* offer = preFailed ? preFailed->GetComponent<PopupWindow>() : nullptr)
        offer->GoOnFailed();
      else
        Debug::LogError("no continue offer \"PreFailed\" to continue the level through");
      break;
  }
  rewardedADSFinisged = false;
}

// ---- the online save's questions

void InitScript::showConflictMessage() { ShowWindow(conflictDataMessage, "ConflictDataMessage"); }
void InitScript::showNewAccountMessage() { ShowWindow(newAccountMessage, "NewAccountMessage"); }

void InitScript::OnLevelClicked(int number) {
  Debug::Log("OnLevelClicked ");
  if (PopupVisible("MenuPlay") || PopupVisible("GemsShop") || PopupVisible("LiveShop")) return;
  PlayerPrefs::SetInt(PrefKeys::OpenLevel, number);
  Flush();
  OnlineSave::GetLeadboardOnLevel();
  if (PlayedLevel* lm = PlayedLevel::Get()) {
    lm->MenuPlayEvent();
    lm->LoadLevel();
  }
  openLevel = number;
  if (GameObject* menu = GlobalPopup("MenuPlay")) menu->SetActive(true);
}

}  // namespace bg
