#pragma once
// How long each frame took, split into its update, its drawing and putting it on the screen, so
// a player or developer can see where a slow machine stands (`berrygrove --frame-stats`).
#include <string>
#include <vector>

namespace bg {

class FrameStats {
 public:
  FrameStats();
  // One frame's parts, in seconds.
  void Add(double update, double draw, double present);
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
};

}  // namespace bg
