/*
 * Opens the pause window only during play; in other states a press gives just the click.
 */
#include "ui/pause_button.h"

#include "game/level/level_manager.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"

namespace bg {

void PauseGame() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  LevelManager* lm = LevelManager::THIS;
  if (!lm || lm->gameStatus() != GameState::Playing) return;
  ShowPopup("MenuPause");
}

}  // namespace bg
