/*
 * Writes the start-up preferences, plays the splash sound, then waits in a coroutine before
 * loading the next scene.
 */
#include "ui/splash.h"

#include "engine/world.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {

void Splash::Start() {
  // Only an absent key gets the default, so a player's saved zero stays zero.
  if (!PlayerPrefs::HasKey(PrefKeys::Music)) PlayerPrefs::SetFloat(PrefKeys::Music, InitScript::musicOnValue);
  if (!PlayerPrefs::HasKey(PrefKeys::Sound)) PlayerPrefs::SetInt(PrefKeys::Sound, 1);
  PlayerPrefs::SetInt(PrefKeys::GameLaunch, PlayerPrefs::GetInt(PrefKeys::GameLaunch, 0) + 1);
  // Saved before the wait, so a start is counted even if the game is closed during the splash.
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
