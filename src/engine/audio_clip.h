#pragma once
// A sound in memory: mono 16-bit PCM. Long clips (music) may be synthesised on first use:
// the headless backend only records clip names and never asks for the samples.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bg {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate = 44100)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)), ready_(true) {}
  AudioClip(std::string name, std::function<std::vector<int16_t>()> generate, int sampleRate = 44100)
      : name_(std::move(name)), sampleRate_(sampleRate), generate_(std::move(generate)) {}

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const {
    if (!ready_) {
      if (generate_) samples_ = generate_();
      ready_ = true;
    }
    return samples_;
  }
  float length() const { return sampleRate_ > 0 ? static_cast<float>(samples().size()) / sampleRate_ : 0; }

 private:
  std::string name_;
  int sampleRate_;
  std::function<std::vector<int16_t>()> generate_;
  mutable std::vector<int16_t> samples_;
  mutable bool ready_ = false;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace bg
