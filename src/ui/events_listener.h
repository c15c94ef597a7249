#pragma once
// Tells the analytics service how the game flow goes: entering a level, winning and losing it,
// each with the level's number. What the service does with them is its own affair.
#include <string>

#include "engine/component.h"

namespace bg {

class EventsListener : public Component {
 public:
  // Sends the custom event `_event` with one parameter of the same name holding `level`.
  static void AnalyticsEvent(const std::string& _event, int level);

  void OnEnable() override;
  void OnDisable() override;
  // What the frame sent is handed on once the frame's work is done.
  void LateUpdate() override;
  long QuietFrames(const QuietSpan& span) override;
};

}  // namespace bg
