#include "ui/consent.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

}  // namespace

void LoadGameAfterPP::Okay() {
  if (loading_.running()) return;
  Click();
  PlayerPrefs::SetInt(PrefKeys::Accepted, 1);
  PlayerPrefs::Save();
  if (ppB) ppB->interactable = false;
  // The window goes at once, so that the second before the splash shows the player's answer taken;
  // the wait runs on the scene's consent check, which stays.
  Component* host = gameObject()->world()->FindObjectOfType<isPrivacyPolicyAccepted>();
  loading_ = (host ? host : this)->StartCoroutine(LoadAfterPause());
  if (AnimationManager* window = ppB ? ppB->gameObject()->GetComponentInParent<AnimationManager>() : nullptr)
    window->CloseMenu();
}

Routine LoadGameAfterPP::LoadAfterPause() {
  co_await WaitForSeconds(1);
  if (World* world = World::Current()) world->LoadScene(kSceneAfterConsent);
}

void isPrivacyPolicyAccepted::Start() {
  if (!PlayerPrefs::HasKey(PrefKeys::Accepted)) {
    PlayerPrefs::SetInt(PrefKeys::Accepted, 0);
    PlayerPrefs::Save();
  }
  const bool accepted = PlayerPrefs::GetInt(PrefKeys::Accepted, 0) == 1;
  // The popup is built hidden and shown only when it is needed: a start that passes straight
  // through neither shows it nor plays its opening sound.
  if (PP) PP->SetActive(!accepted);
  if (accepted) gameObject()->world()->LoadScene(kSceneAfterConsent);
}

void PrivacyPolicy::OpenUrlPrivacyPolicy() {
  Click();
  Links::OpenURL(_urlPrivacyPolicy);
}

void OpenURLPPScript::OpenURL() {
  Click();
  Links::OpenURL(url);
}

}  // namespace bg
