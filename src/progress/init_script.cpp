#include "progress/init_script.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "progress/sound_base.h"
#include "services/backend/game_data_manager.h"

namespace bg {

InitScript* InitScript::Instance = nullptr;
int InitScript::Lifes = 0;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;
int InitScript::openLevel = 0;
int InitScript::waitedPurchaseGems = 0;

namespace {

GameObject* GlobalPopup(const char* name) {
  GameObject* layer = FindObject("CanvasGlobal");
  return layer ? layer->Find(name) : nullptr;
}

bool PopupVisible(const char* name) {
  GameObject* g = GlobalPopup(name);
  return g && g->activeSelf();
}

}  // namespace

void InitScript::Awake() {
  Instance = this;
  RestLifeTimer = PlayerPrefs::GetFloat("RestLifeTimer", 0);
  DateOfExit = PlayerPrefs::GetString("DateOfExit", "");
  Gems = PlayerPrefs::GetInt("Gems", 0);
  Lifes = PlayerPrefs::GetInt("Lifes", 0);
  if (PlayerPrefs::GetInt("Lauched", 0) == 0) {
    // The very first start: a full set of lives and the welcome gems.
    Lifes = CapOfLife;
    PlayerPrefs::SetInt("Lifes", Lifes);
    Gems = FirstGems;
    PlayerPrefs::SetInt("Gems", Gems);
    PlayerPrefs::SetInt("Lauched", 1);
    Flush();
  }

  GameObject* layer = FindObject("CanvasGlobal");
  if (layer && !rate) {
    if (GameObject* prompt = Instantiate("Prefabs/Rate")) {
      prompt->SetActive(false);
      prompt->SetParent(layer);
      prompt->transform().localPosition = {0, 0, 0};
      prompt->transform().localScale = {1, 1, 1};
      rate = prompt;
    }
  }

  // The sound and music players read their volumes from the preferences when they are enabled.
  enableGoogleMobileAds = true;

  // Every global window starts closed; the game flow opens them.
  if (layer)
    for (GameObject* popup : layer->children()) popup->SetActive(false);
}

void InitScript::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void InitScript::Flush() { PlayerPrefs::Save(); }

void InitScript::StoreExitState(bool timerAlways) {
  if (timerAlways || RestLifeTimer > 0) PlayerPrefs::SetFloat("RestLifeTimer", RestLifeTimer);
  PlayerPrefs::SetInt("Lifes", Lifes);
  DateOfExit = DateTime::Now().ToString();
  PlayerPrefs::SetString("DateOfExit", DateOfExit);
  Flush();
}

void InitScript::OnDisable() { StoreExitState(true); }

void InitScript::OnApplicationPause(bool paused) {
  if (paused) StoreExitState(false);
}

void InitScript::OnApplicationQuit() { StoreExitState(false); }

// ---- gems

void InitScript::AddGems(int count) {
  Gems += count;
  PlayerPrefs::SetInt("Gems", Gems);
  Flush();
  GameDataManager::SaveUserSave();
}

void InitScript::SpendGems(int count) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("cash");
  Gems -= count;
  PlayerPrefs::SetInt("Gems", Gems);
  Flush();
  GameDataManager::SaveUserSave();
}

void InitScript::SetGems(int count) {
  Gems = count;
  PlayerPrefs::SetInt("Gems", Gems);
  Flush();
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  waitedPurchaseGems = 0;
}

// ---- lives

void InitScript::AddLife(int count) {
  Lifes = std::min(Lifes + count, CapOfLife);
  PlayerPrefs::SetInt("Lifes", Lifes);
  Flush();
}

void InitScript::SpendLife(int count) {
  if (Lifes < 1) return;
  // Never below zero, whatever the caller asks for.
  Lifes = std::max(0, Lifes - count);
  PlayerPrefs::SetInt("Lifes", Lifes);
  Flush();
}

void InitScript::RestoreLifes() {
  Lifes = CapOfLife;
  PlayerPrefs::SetInt("Lifes", Lifes);
  Flush();
}

int InitScript::GetLife() {
  if (Lifes > CapOfLife) {
    Lifes = CapOfLife;
    PlayerPrefs::SetInt("Lifes", Lifes);
    Flush();
  }
  return Lifes;
}

// ---- boosts

int InitScript::BoostCount(BoostType boostType) {
  if (boostType == BoostType::None) return 0;
  return PlayerPrefs::GetInt(ToString(boostType), 0);
}

void InitScript::BuyBoost(BoostType boostType, int /*price: the caller pays*/, int count) {
  if (boostType == BoostType::None) return;
  PlayerPrefs::SetInt(ToString(boostType), count);
  Flush();
  GameDataManager::SaveUserSave();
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
  GameDataManager::SaveUserSave();
}

// ---- level results

std::string InitScript::GetLevelKey(int number) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
  return buf;
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  Debug::Log("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) + " saved.");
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
    if (rule.everyLevel >= 1 && rule.calls % rule.everyLevel == 0) ShowAdByType(rule.adType);
  }
}

void InitScript::ShowAdByType(AdType adType) {
  if (adType != AdType::AdmobInterstitial || !enableGoogleMobileAds) return;
  const LevelManager* lm = LevelManager::THIS;
  Debug::Log(std::string("show Google mobile ads Interstitial in ") + ToString(lm ? lm->gameStatus() : GameState::Map));
  // No interstitial is ever loaded until an ad network is wired in: the rule's turn is spent
  // and nothing shows.
}

void InitScript::OnLevelClicked(int number) {
  Debug::Log("OnLevelClicked ");
  if (PopupVisible("MenuPlay") || PopupVisible("GemsShop") || PopupVisible("LiveShop")) return;
  PlayerPrefs::SetInt("OpenLevel", number);
  Flush();
  GameDataManager::GetLeadboardOnLevel();
  if (LevelManager* lm = LevelManager::THIS) {
    lm->MenuPlayEvent();
    lm->LoadLevel();
  }
  openLevel = number;
  if (GameObject* menu = GlobalPopup("MenuPlay")) menu->SetActive(true);
}

}  // namespace bg
