/*
 * Prepares the stored settings, counts the launch, plays a sound and moves on to the next scene
 * after a wait.
 */
#include "ui/splash.h"

#include "engine/world.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {

void Splash::Start() {
  // Only a missing key is written, so a stored choice, even zero, is kept.
  if (!PlayerPrefs::HasKey("Music")) PlayerPrefs::SetFloat("Music", InitScript::musicOnValue);
  if (!PlayerPrefs::HasKey("Sound")) PlayerPrefs::SetInt("Sound", 1);
  PlayerPrefs::SetInt("GameLaunch", PlayerPrefs::GetInt("GameLaunch", 0) + 1);
  PlayerPrefs::Save();
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("splash");
  StartCoroutine(OpenNextScene());
}

Routine Splash::OpenNextScene() {
  co_await WaitForSeconds(kSeconds);
  World* w = gameObject()->world();
  w->LoadScene(w->activeSceneIndex() + 1);
}

}  // namespace bg
