#pragma once
// A sound in memory: mono 16-bit PCM.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bg {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // mono
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace bg
