#pragma once
// The state of a running game as one JSON object, as the scenario runner prints it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"

namespace bg {

class AnalyticsRecorder;
class HeadlessGame;

class ScenarioDumper {
 public:
  // `startTime`: the run's clock (real time of the frames run) when the run began; `analytics`:
  // what the game's analytics events were sent to.
  ScenarioDumper(HeadlessGame& game, double startTime, AnalyticsRecorder& analytics)
      : game_(&game), start_(startTime), analytics_(&analytics) {}
  // Sounds, log lines and analytics events are those since the previous dump.
  nlohmann::ordered_json Dump(const LogCapture& log);

  // The game is about to go (a restart): its time so far and the sounds not yet dumped are kept.
  void Leave();
  // The game that took its place; the run's time goes on from where the last one left it.
  void Join(HeadlessGame& game);
  // Seconds of the frames run so far, over all restarts (the dump's "time").
  double RunTime() const;

 private:
  HeadlessGame* game_;
  double start_;
  AnalyticsRecorder* analytics_;
  double earlier_ = 0;  // run time of the games before a restart
  std::vector<std::string> heldSounds_;
  size_t logSeen_ = 0;
};

}  // namespace bg
