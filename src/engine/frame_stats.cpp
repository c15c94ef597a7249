/*
 * Collects the timings of every frame and reduces them to percentiles on request. Add appends to
 * four parallel vectors, so an index means the same frame in each. Of sorts a copy of one vector,
 * and Report prints one row per part from it.
 */
#include "engine/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bg {

FrameStats::FrameStats() {
  for (auto* v : {&update_, &draw_, &present_, &frame_}) v->reserve(1 << 12);
}

void FrameStats::Add(double update, double draw, double present) {
  update_.push_back(static_cast<float>(update * 1e6));
  draw_.push_back(static_cast<float>(draw * 1e6));
  present_.push_back(static_cast<float>(present * 1e6));
  frame_.push_back(static_cast<float>((update + draw + present) * 1e6));
}

FrameStats::Summary FrameStats::Of(Part part) const {
  // Indexed by Part, so the order must match the enum, as must that of names in Report.
  const std::vector<float>* src[] = {&update_, &draw_, &present_, &frame_};
  std::vector<float> v = *src[part];
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  // Nearest rank: the value at or below which that share of the frames lies.
  auto rank = [&](double q) {
    // With 4 frames, q 0.5 gives ceil(2) = 2 and picks v[1], while 0.99 gives ceil(3.96) = 4 and
    // picks v[3], the worst. Dividing by 1000 turns microseconds into milliseconds.
    const size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(k, 1, v.size()) - 1] / 1000.0;
  };
  s.median = rank(0.5);
  s.p90 = rank(0.9);
  s.p99 = rank(0.99);
  s.worst = v.back() / 1000.0;
  return s;
}

std::string FrameStats::Report() const {
  std::string out = "frames: " + std::to_string(frames()) + "\n";
  char line[128];
  if (shown_) {
    std::snprintf(line, sizeof line, "first frame shown %.0f ms after start\n", firstFrame_ * 1000);
    out += line;
  }
  std::snprintf(line, sizeof line, "%-8s %9s %9s %9s %9s\n", "ms", "median", "p90", "p99", "worst");
  out += line;
  const char* names[] = {"update", "draw", "present", "frame"};
  for (int p = kUpdate; p <= kFrame; ++p) {
    const Summary s = Of(static_cast<Part>(p));
    std::snprintf(line, sizeof line, "%-8s %9.3f %9.3f %9.3f %9.3f\n", names[p], s.median, s.p90, s.p99, s.worst);
    out += line;
  }
  return out;
}

}  // namespace bg
