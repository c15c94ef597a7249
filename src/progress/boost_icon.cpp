/*
 * Shows the stock and state of one boost and turns a tap into an action. Awake finds the child
 * parts, which may be absent, and Update keeps the number and the plus in step with the stored
 * stock. ActivateBoost hands a pre-level boost to PlayedLevel as a number of pieces, arms another
 * kind there, or opens the shop when the count is below one. PlayedLevel holds the armed boost,
 * while `check` marks a pre-level choice until InitBoost clears it.
 */
#include "progress/boost_icon.h"

#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "progress/boost_shop.h"
#include "progress/init_script.h"
#include "progress/played_level.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

}  // namespace

void BoostIcon::Show(const Ref<GameObject>& part, bool show) {
  if (part) part->SetActive(show);
}

void BoostIcon::Awake() {
  GameObject* g = gameObject();
  indicator_ = g->Find("Indicator");
  checkMark_ = g->Find("Indicator/Image/Check");
  plus_ = g->Find("Indicator/Plus");
  lock_ = g->Find("Lock");
  if (!boostCount)
    if (GameObject* count = g->Find("Indicator/Image/Count")) boostCount = count->GetComponent<Text>();
}

void BoostIcon::OnEnable() {
  // A placeholder icon kept on the camera is no button of any screen.
  if (gameObject()->name == "Main Camera") return;
  const PlayedLevel* lm = PlayedLevel::Get();
  if (!lm) return;
  if (lm->gameStatus() == GameState::Map) {
    Show(checkMark_, false);
    if (boostCount) boostCount->gameObject()->SetActive(true);  // the mark stood in the count's place
  }
  if (!lm->enableInApps()) gameObject()->SetActive(false);
}

int BoostIcon::Owned() {
  const PreferencesStore* store = PlayerPrefs::Store().get();
  if (!store) return InitScript::BoostCount(type);
  if (store != seenStore_ || store->revision() != seenRevision_) {
    seenStore_ = store;
    seenRevision_ = store->revision();
    seenOwned_ = InitScript::BoostCount(type);
  }
  return seenOwned_;
}

void BoostIcon::Update() {
  if (!boostCount) return;
  const int owned = Owned();
  if (owned != BoostCount()) boostCount->text = std::to_string(owned);
  if (!check) ShowPlus(owned < 1);
}

// Mirrors Update and must change with it: 0 means the next Update has something to write. With a
// stock of 0, a label of "0" and the plus still hidden, an unchecked icon answers 0.
long BoostIcon::QuietFrames(const QuietSpan& span) {
  if (!boostCount) return span.frames;
  const int owned = Owned();
  if (owned != BoostCount()) return 0;
  return check || !plus_ || plus_->activeSelf() == (owned < 1) ? span.frames : 0;
}

// A label that does not start with a number counts as 0, and so does an empty one, which matches
// the cache's initial values.
int BoostIcon::BoostCount() const {
  if (!boostCount) return InitScript::BoostCount(type);
  if (boostCount->text != countText_) {
    countText_ = boostCount->text;
    countFromText_ = std::atoi(countText_.c_str());
  }
  return countFromText_;
}

void BoostIcon::ActivateBoost() {
  PlayedLevel* lm = PlayedLevel::Get();
  if (!lm) return;
  // Tested before the lock and the count, so the armed boost can be put away whatever those say.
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
      lm->PreLevelBoost(BoostType::Colorful_bomb, kPreLevelColorBombs);
      Check();
      break;
    case BoostType::Packages:
      lm->PreLevelBoost(BoostType::Packages, kPreLevelPackages);
      Check();
      break;
    case BoostType::Stripes:
      lm->PreLevelBoost(BoostType::Stripes, kPreLevelStripes);
      Check();
      break;
    default:
      if (lm->DragBlocked()) return;
      lm->ActivatedBoost(this);
      break;
  }
  Click();
}

// Passes 0 for all three pre-level boosts, not only this icon's own type. Call it before choices
// are made: later it would also reset another icon's boost while that icon keeps its mark.
void BoostIcon::InitBoost() {
  Show(checkMark_, false);
  if (boostCount) boostCount->gameObject()->SetActive(true);
  if (PlayedLevel* lm = PlayedLevel::Get())
    for (BoostType kind : {BoostType::Colorful_bomb, BoostType::Packages, BoostType::Stripes})
      lm->PreLevelBoost(kind, 0);
  check = false;
}

void BoostIcon::Check() {
  check = true;
  Show(checkMark_, true);
  // The mark takes the count's place on the badge.
  if (boostCount) boostCount->gameObject()->SetActive(false);
  ShowPlus(false);
}

// Concerns the boost armed during a level; `check` and its mark stay as they are.
void BoostIcon::UnCheckBoost() {
  if (PlayedLevel* lm = PlayedLevel::Get()) lm->DisarmBoost();
}

void BoostIcon::LockBoost() {
  locked = true;
  Show(lock_, true);
  Show(indicator_, false);
}

void BoostIcon::UnLockBoost() {
  locked = false;
  Show(lock_, false);
  Show(indicator_, true);
}

// The lock child's visibility decides; the flag counts only for an icon without that child.
bool BoostIcon::IsLocked() const { return lock_ ? lock_->activeSelf() : locked; }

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

void BoostIcon::ShowPlus(bool show) { Show(plus_, show); }

}  // namespace bg
