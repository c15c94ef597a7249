/*
 * Keeps the gem plus in step with the in-app switch and opens the two shops, each behind its own
 * condition.
 */
#include "ui/global_buttons.h"

#include "engine/game_object.h"
#include "game/level/level_manager.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

// Without a level controller gems count as sold, the same default OpenGemsShop follows.
bool GemsSold() {
  const LevelManager* lm = LevelManager::THIS;
  return !lm || lm->boosts.enableInApps;
}

}  // namespace

void GemsPlus::Update() {
  const bool sold = GemsSold();
  if (plus && plus->activeSelf() != sold) plus->SetActive(sold);
}

long GemsPlus::QuietFrames(const QuietSpan& span) {
  return !plus || plus->activeSelf() == GemsSold() ? span.frames : 0;
}

void OpenGemsShop() {
  Click();
  if (const LevelManager* lm = LevelManager::THIS; lm && !lm->boosts.enableInApps) return;
  ShowPopup("GemsShop");
}

// The click sounds even when the lives are full and no shop opens.
void OpenLifeShop() {
  Click();
  InitScript* player = InitScript::Instance;
  if (player && player->GetLife() < player->CapOfLife) ShowPopup("LiveShop");
}

}  // namespace bg
