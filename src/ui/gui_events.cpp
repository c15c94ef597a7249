/*
 * Carries out the presses of the global buttons and hides the social ones. Play shows the loading
 * window, then hands over to the advertising manager, or loads the game scene directly when there
 * is none. Popups go through one helper that logs an error when the window cannot be shown.
 */
#include "ui/gui_events.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/sound_base.h"
#include "services/ads/manager_advertising.h"
#include "ui/animation_manager.h"
#include "ui/pause_button.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

void Show(const char* name) {
  if (!ShowPopup(name)) Debug::LogError(std::string("no window \"") + name + "\" under \"CanvasGlobal\" to show");
}

}  // namespace

bool GUIEvents::IsSocialButton(const std::string& objectName) {
  return objectName == "FaceBook" || objectName == "Share" || objectName == "FaceBookLogout";
}

bool GUIEvents::SocialEnabled() { return LevelManager::THIS && LevelManager::THIS->flow.FacebookEnable; }

// Hiding goes one way: nothing here shows the button again if the social login is switched on
// later.
void GUIEvents::Update() {
  if (IsSocialButton(gameObject()->name) && !SocialEnabled()) gameObject()->SetActive(false);
}

long GUIEvents::QuietFrames(const QuietSpan& span) {
  return IsSocialButton(gameObject()->name) && !SocialEnabled() ? 0 : span.frames;
}

void GUIEvents::Play() {
  Click();
  // A second press while the first is under way would start a second sequence and a second load.
  if (starting_) return;
  // Nothing in this class clears the flag, so each component starts the game at most once.
  starting_ = true;
  Show("Loading");
  if (ManagerAdvertising* ads = ManagerAdvertising::instance) {
    // Started on the manager, so the sequence belongs to it and not to this button.
    ads->StartCoroutine(ads->ShowAdvertising(TypeAdvertising::Interstitial, kGameScene));
  } else {
    Debug::LogError("no advertising manager: the game opens without the loading sequence");
    gameObject()->world()->LoadScene(kGameScene);
  }
}

void GUIEvents::Settings() {
  Click();
  Show("Settings");
}

void GUIEvents::Pause() { PauseGame(); }

void GUIEvents::FaceBookInfo() { Show("FacebookInfoMessage"); }

}  // namespace bg
