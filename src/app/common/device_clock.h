#pragma once
// The device's clock while a tool plays the headless game. It starts at the moment the run starts
// and moves on with the frames run (their real length), so the time counted away and the lives
// timer's countdown agree to the frame; Clock::Advance moves it on at once, and a restart carries
// it over to the next game.
#include <chrono>

#include "engine/world.h"
#include "platform/clock.h"

namespace bg {

class DeviceClock {
 public:
  DeviceClock() : start_(std::chrono::floor<std::chrono::seconds>(Clock::UtcNow())) {
    Clock::SetSource([this] { return Now(); });
  }
  ~DeviceClock() { Clock::Reset(); }
  DeviceClock(const DeviceClock&) = delete;
  DeviceClock& operator=(const DeviceClock&) = delete;

  void Follow(const World& world) { world_ = &world; }
  // The game's frames stop counting: what they ran so far stays on the clock.
  void Leave() {
    if (world_) earlier_ += world_->time.unscaledTime;
    world_ = nullptr;
  }

 private:
  Clock::TimePoint Now() const {
    const double seconds = earlier_ + (world_ ? world_->time.unscaledTime : 0.0);
    return start_ + std::chrono::duration_cast<Clock::TimePoint::duration>(std::chrono::duration<double>(seconds));
  }
  Clock::TimePoint start_;
  double earlier_ = 0;
  const World* world_ = nullptr;
};

}  // namespace bg
