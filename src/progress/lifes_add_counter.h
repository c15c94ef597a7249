#pragma once
// The clock that gives spent lives back one by one over real time, also across the time the game
// was closed, and the label that counts down to the next life ("Full" when none is missing).
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class Text;

class LIFESAddCounter : public Component {
 public:
  Ref<Text> text;                    // the countdown label, written while it is shown (may be unset)
  float TotalTimeForRestLife = 900;  // seconds per life; the player state's period once started
  bool startTimer = false;

  // The refill period of one life from the player state's settings.
  static float RefillPeriod();
  // Counts the time since the last exit: true when the timer runs on from there, false when every
  // missing life came back meanwhile.
  bool CheckPassedTime();
  // Takes `tick` seconds off the timer; a life is added when it runs down (at most one per call).
  void TimeCount(float tick);
  void ResetTimer();
  // What the countdown label says: "Full", or the time to the next life ("mm:ss", or "hh:mm:ss"
  // when the refill period has hours).
  static std::string TimeText();

  void Start() override;
  void OnEnable() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void CatchUp(const QuietSpan& span) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

// Another label showing the time to the next life (the life shop's), kept by the one counter.
class NextLifeLabel : public Component {
 public:
  void Update() override;
};

}  // namespace bg
