/*
 * Redraws one boost button each frame and arms its boost on a tap. Update mirrors the stock, the
 * lock and the armed state; Tap hands the icon to LevelManager. Both ask the level which boost is
 * armed, so the pulse follows the level's state and not the tap itself.
 */
#include "ui/boost_bar_slot.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {

int BoostBarSlot::Count() const { return icon ? InitScript::BoostCount(icon->type) : 0; }

void BoostBarSlot::Update() {
  if (!icon) return;
  // The stock is read from the preferences only when they have changed since.
  const PreferencesStore* store = PlayerPrefs::Store().get();
  // The store's address is compared too, since another store could stand at the same revision
  // number.
  if (store != seenStore_ || store->revision() != seenRevision_ || icon->type != seenType_) {
    seenStore_ = store;
    seenRevision_ = store->revision();
    seenType_ = icon->type;
    seenCount_ = Count();
  }
  const int n = seenCount_;
  if (count) count->text = std::to_string(n);
  const bool locked = icon->locked;
  if (indicator) indicator->SetActive(!locked);
  if (lock) lock->SetActive(locked);
  if (plus) plus->SetActive(!locked && n < 1);
  if (badge) badge->SetActive(n >= 1);
  const LevelManager* lm = LevelManager::THIS;
  const bool armed = lm && lm->ActivatedBoost() == icon.get();
  float s = 1;
  // Swings between 1.02 and 1.14, one beat in about 0.8 s (2π / 8).
  if (armed) s = 1.08f + 0.06f * std::sin(static_cast<float>(Time::time()) * 8);
  transform().localScale = {s, s, 1};
  if (auto* im = GetComponent<UIImage>()) im->color = locked ? Color(0.55f, 0.5f, 0.6f, 1) : Color::white();
}

void BoostBarSlot::Tap() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm || !icon || icon->locked) return;
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  if (lm->ActivatedBoost() == icon.get()) return;
  // Count() reads the stock afresh here, because seenCount_ is only as recent as the last Update.
  if (lm->gameStatus() != GameState::Playing || lm->DragBlocked() || Count() < 1) return;
  lm->ActivatedBoost(icon.get());
}

}  // namespace bg
