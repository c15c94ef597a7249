#pragma once
// The main menu: the rate prompt at the fifth and the twentieth start, the exit prompt, and the back
// key, which puts away the rate prompt, the help pages or the settings, in that order, and
// otherwise opens or closes the exit prompt.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class GameObject;

class MainMenu : public Component {
 public:
  // The four popups of the menu scene. Those the scene does not set are looked up by name under
  // "CanvasGlobal" when the menu starts (null where the scene has none).
  Ref<GameObject> Tutorial, Settings, Exit, RateMessage;
  std::string rateLink;  // the game's page in the store

  void OnExitYes();
  void OnExitNo();
  void OnRateOk();
  void OnRateNo();
  // The help button: the help pages.
  void ShowHelp();

  // The starts at which the rate prompt is offered.
  static bool IsRateLaunch(int launch) { return launch == 5 || launch == 20; }

  void Start() override;
  void Update() override;

 private:
  Routine BackKey();
};

// For a screen where the back key quits the game at once.
class MainMenuExite : public Component {
 public:
  void Update() override;
  long QuietFrames(const QuietSpan& span) override { return span.frames; }  // waits for the key
};

}  // namespace bg
