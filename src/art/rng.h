#pragma once
#include <cstdint>

namespace bg::Art {

// Deterministic pseudo-random numbers for scattered details (sprinkles, speckles, stars). Draw them
// in statements of their own or inside braces, never as two arguments of one call: compilers
// evaluate a call's arguments in orders of their own, and the browser's build would scatter the
// details elsewhere.
class Rng {
 public:
  // Xorshift can never leave a zero state.
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Uniform(float lo = 0, float hi = 1) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
  }
  int Range(int lo, int hiExclusive) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiExclusive - lo)); }

 private:
  uint32_t s_;
};

}  // namespace bg::Art
