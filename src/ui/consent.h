#pragma once
// The consent screen: the privacy policy must be accepted once before the game goes on; later
// starts pass straight through to the splash. The policy pages open in the browser.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class Button;
class GameObject;

// The scene the consent screen leads to, in build order.
constexpr int kSceneAfterConsent = 1;

// On the accept button.
class LoadGameAfterPP : public Component {
 public:
  Ref<Button> ppB;  // the accept button
  // Stores "Accepted" = 1, takes the button out of play and opens the next scene a second later.
  void Okay();

 private:
  // On the scene's consent check, which stays while the window goes.
  static Routine LoadAfterPause();
  Coroutine loading_;
};

// On the consent screen: creates "Accepted" = 0 on the first start, then either shows the consent
// popup or, once accepted, leaves for the next scene at once.
class isPrivacyPolicyAccepted : public Component {
 public:
  Ref<GameObject> PP;  // the consent popup
  Ref<LoadGameAfterPP> loadGameAfterPP;
  void Start() override;
};

// The policy link of the consent popup.
class PrivacyPolicy : public Component {
 public:
  std::string _urlPrivacyPolicy;
  void OpenUrlPrivacyPolicy();
};

// A second link to the policy, where the player can read it again later.
class OpenURLPPScript : public Component {
 public:
  std::string url;
  void OpenURL();
};

}  // namespace bg
