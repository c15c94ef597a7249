#pragma once
// The splash screen: writes the sound and music settings a first start lacks, counts the start in
// "GameLaunch", and after two seconds opens the scene that follows it in build order.
#include "engine/component.h"
#include "engine/routine.h"

namespace bg {

class Splash : public Component {
 public:
  static constexpr double kSeconds = 2;
  void Start() override;

 private:
  Routine OpenNextScene();
};

}  // namespace bg
