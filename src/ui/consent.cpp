#include "ui/consent.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

void Click() {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
}

}  // namespace

void LoadGameAfterPP::Okay() {
  if (loading_.running()) return;
  Click();
  PlayerPrefs::SetInt("Accepted", 1);
  PlayerPrefs::Save();
  if (ppB) ppB->interactable = false;
  loading_ = StartCoroutine(LoadAfterPause());
}

Routine LoadGameAfterPP::LoadAfterPause() {
  co_await WaitForSeconds(1);
  gameObject()->world()->LoadScene(kSceneAfterConsent);
}

void isPrivacyPolicyAccepted::Start() {
  if (!PlayerPrefs::HasKey("Accepted")) {
    PlayerPrefs::SetInt("Accepted", 0);
    PlayerPrefs::Save();
  }
  const bool accepted = PlayerPrefs::GetInt("Accepted", 0) == 1;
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
