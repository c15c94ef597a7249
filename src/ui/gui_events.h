#pragma once
// What the global buttons do: play (through the loading screen and the interstitial into the
// "game" scene), settings, pause and the social info. The social buttons ("FaceBook", "Share",
// "FaceBookLogout", told by their object's name) stay hidden while the social login is switched off.
#include <string>

#include "engine/component.h"

namespace bg {

class GUIEvents : public Component {
 public:
  // The scene the play button leads to.
  static constexpr const char* kGameScene = "game";

  void Play();
  void Settings();
  void Pause();
  void FaceBookInfo();
  void FaceBookLogin() {}
  void FaceBookLogout() {}
  void Share() {}

  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

  // Whether the object of this name is one of the social buttons.
  static bool IsSocialButton(const std::string& objectName);
  // Whether the social login is switched on (the level controller's FacebookEnable; off where
  // there is no level controller).
  static bool SocialEnabled();

 private:
  bool starting_ = false;
};

}  // namespace bg
