#pragma once
// Tells the player, once, that their progress could not be saved (a full disk, a failing card, the
// file taken away). The game plays on with everything in memory; meanwhile the notice tries the save
// again every few seconds of real time, and says nothing more until a save has worked again. While
// saves work it looks every few seconds whether the file is still there, so that a file removed
// between saves is written again before a crash could lose it all.
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;

class ProgressNotSavedNotice : public Component {
 public:
  Ref<GameObject> notice;  // the banner, shown when saving starts failing
  float showSeconds = 5;   // how long the banner stays up
  float retrySeconds = 5;  // between saves tried again while saving fails
  float checkSeconds = 2;  // between looks at the file while saving works

  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

 private:
  bool told_ = false;  // in this run of failures
  double hideAt_ = 0;
  double retryAt_ = 0;
  double checkAt_ = 0;
};

}  // namespace bg
