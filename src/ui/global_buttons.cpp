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

}  // namespace

void GemsPlus::Update() {
  const LevelManager* lm = LevelManager::THIS;
  const bool sold = !lm || lm->boosts.enableInApps;
  if (plus && plus->activeSelf() != sold) plus->SetActive(sold);
}

void OpenGemsShop() {
  Click();
  if (const LevelManager* lm = LevelManager::THIS; lm && !lm->boosts.enableInApps) return;
  ShowPopup("GemsShop");
}

void OpenLifeShop() {
  Click();
  InitScript* player = InitScript::Instance;
  if (player && player->GetLife() < player->CapOfLife) ShowPopup("LiveShop");
}

}  // namespace bg
