#include "progress/boost_icon.h"

#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/boost_shop.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

}  // namespace

void BoostIcon::Show(const char* path, bool show) const {
  if (GameObject* g = gameObject()->Find(path)) g->SetActive(show);
}

void BoostIcon::Awake() {
  if (!boostCount)
    if (GameObject* g = gameObject()->Find("Indicator/Image/Count")) boostCount = g->GetComponent<Text>();
}

void BoostIcon::OnEnable() {
  // A placeholder icon kept on the camera is no button of any screen.
  if (gameObject()->name == "Main Camera") return;
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (lm->gameStatus() == GameState::Map) Show("Indicator/Image/Check", false);
  if (!lm->enableInApps) gameObject()->SetActive(false);
}

void BoostIcon::Update() {
  if (!boostCount) return;
  boostCount->text = std::to_string(InitScript::BoostCount(type));
  if (!check) ShowPlus(BoostCount() < 1);
}

int BoostIcon::BoostCount() const {
  if (!boostCount) return InitScript::BoostCount(type);
  return std::atoi(boostCount->text.c_str());
}

void BoostIcon::ActivateBoost() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (lm->ActivatedBoost() == this) {
    Click();
    UnCheckBoost();
    return;
  }
  if (IsLocked() || check) return;
  const GameState state = lm->gameStatus();
  if (state != GameState::Playing && state != GameState::Map) return;
  if (BoostCount() < 1) {
    OpenBoostShop(type);
    return;
  }
  switch (type) {
    case BoostType::Colorful_bomb:
      lm->BoostColorfullBomb = kPreLevelColorBombs;
      Check();
      break;
    case BoostType::Packages:
      lm->BoostPackage = kPreLevelPackages;
      Check();
      break;
    case BoostType::Stripes:
      lm->BoostStriped = kPreLevelStripes;
      Check();
      break;
    default:
      if (lm->DragBlocked()) return;
      lm->ActivatedBoost(this);
      break;
  }
  Click();
}

void BoostIcon::InitBoost() {
  Show("Indicator/Image/Check", false);
  if (boostCount) boostCount->gameObject()->SetActive(true);
  if (LevelManager* lm = LevelManager::THIS) lm->BoostColorfullBomb = lm->BoostPackage = lm->BoostStriped = 0;
  check = false;
}

void BoostIcon::Check() {
  check = true;
  Show("Indicator/Image/Check", true);
  // The mark takes the count's place on the badge.
  if (boostCount) boostCount->gameObject()->SetActive(false);
  ShowPlus(false);
}

void BoostIcon::UnCheckBoost() {
  if (LevelManager* lm = LevelManager::THIS) lm->DisarmBoost();
}

void BoostIcon::LockBoost() {
  locked = true;
  Show("Lock", true);
  Show("Indicator", false);
}

void BoostIcon::UnLockBoost() {
  locked = false;
  Show("Lock", false);
  Show("Indicator", true);
}

bool BoostIcon::IsLocked() const {
  if (const GameObject* lock = gameObject()->Find("Lock")) return lock->activeSelf();
  return locked;
}

void BoostIcon::OpenBoostShop(BoostType boosType) {
  Click();
  GameObject* layer = FindObject("CanvasGlobal");
  GameObject* window = layer ? layer->Find("BoostShop") : nullptr;
  BoostShop* shop = window ? window->GetComponent<BoostShop>() : nullptr;
  if (!shop) {
    Debug::LogError("no boost shop \"BoostShop\" under \"CanvasGlobal\" to open");
    return;
  }
  shop->SetBoost(boosType);
}

void BoostIcon::ShowPlus(bool show) { Show("Indicator/Plus", show); }

}  // namespace bg
