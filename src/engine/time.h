#pragma once
// Game time (scaled), real time and the physics step, read the way the game code expects.
#include <cstdint>

namespace bg {

struct TimeState {
  double time = 0;          // game time at this frame (or at this physics step inside one)
  double deltaTime = 0;     // scaled duration of this frame (the step inside a physics step)
  double unscaledTime = 0;  // real time since start
  double unscaledDeltaTime = 0;
  double fixedTime = 0;
  double fixedDeltaTime = 0.02;
  double timeScale = 1;
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
  double maximumDeltaTime = 0.1;  // a long stall is not replayed as a burst of physics steps
};

namespace Time {
// The clock of the world that runs (set by the world); inline, as pieces read it every step.
inline const TimeState* current = nullptr;
inline float time() { return static_cast<float>(current->inFixedStep ? current->fixedTime : current->time); }
inline float deltaTime() {
  return static_cast<float>(current->inFixedStep ? current->fixedDeltaTime : current->deltaTime);
}
float unscaledTime();
float unscaledDeltaTime();
float realtimeSinceStartup();
inline float fixedDeltaTime() { return static_cast<float>(current->fixedDeltaTime); }
float timeScale();
void SetTimeScale(float s);
uint64_t frameCount();
}  // namespace Time

}  // namespace bg
