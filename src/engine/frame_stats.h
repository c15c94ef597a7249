#pragma once
// How long each frame took, split into its update, its drawing and putting it on the screen, so
// a player or developer can see where a slow machine stands (`berrygrove --frame-stats`).
#include <chrono>
#include <string>
#include <vector>

namespace bg {

class FrameStats {
 public:
  FrameStats();
  // One frame's parts, in seconds.
  void Add(double update, double draw, double present);
  // The moment the program started (taken first thing in main) and the moment its first frame
  // was on the screen.
  void Started(std::chrono::steady_clock::time_point t) { start_ = t; }
  void FirstFrameShown(std::chrono::steady_clock::time_point t) {
    if (!shown_) firstFrame_ = std::chrono::duration<double>(t - start_).count(), shown_ = true;
  }
  double firstFrameSeconds() const { return shown_ ? firstFrame_ : -1; }
  size_t frames() const { return update_.size(); }

  struct Summary {
    double median = 0, p90 = 0, p99 = 0, worst = 0;  // milliseconds
  };
  enum Part { kUpdate, kDraw, kPresent, kFrame };
  Summary Of(Part part) const;
  // The frame count and a line per part with the median, p90, p99 and worst in milliseconds.
  std::string Report() const;

 private:
  // Kept as microseconds in floats: an hour at 60 frames a second is under 3 MB.
  std::vector<float> update_, draw_, present_, frame_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double firstFrame_ = 0;
  bool shown_ = false;
};

}  // namespace bg
