#pragma once
// The state of a running game as one JSON object, as the scenario runner prints it.
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace bg {

class HeadlessGame;

class ScenarioDumper {
 public:
  // `startTime`: the run's clock (real time of the frames run) when the run began.
  ScenarioDumper(HeadlessGame& game, double startTime) : game_(game), start_(startTime) {}
  // Sounds and log lines are those since the previous dump.
  nlohmann::ordered_json Dump(const LogCapture& log);

 private:
  HeadlessGame& game_;
  double start_;
  size_t logSeen_ = 0;
};

}  // namespace bg
