#pragma once
// Random numbers for the game. One seeded generator per game: the same seed gives the same
// sequence on every machine and with every standard library, because both the engine
// (xoshiro256**) and the mapping to ranges are ours.
#include <cstdint>

#include "engine/math.h"

namespace bg {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);

  uint64_t NextU64();
  uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

  // minInclusive .. maxExclusive - 1, every value equally likely; minInclusive when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // A value between the two bounds, both included (the bounds may come in either order).
  float Range(float minInclusive, float maxInclusive);
  // 0 .. 1, both ends included, in 2^24 even steps.
  float value();
  // A point uniformly distributed inside the unit disc.
  Vector2 insideUnitCircle();

  bool operator==(const RandomGenerator&) const = default;

 private:
  uint64_t s_[4] = {};
};

namespace Random {
// The generator the game draws from: the one given to Use, or a built-in one.
RandomGenerator& Generator();
// Draw from `generator` from now on (nullptr: the built-in one). The caller keeps it alive.
void Use(RandomGenerator* generator);
// Reseeds the current generator.
void InitState(uint64_t seed);
// A seed that differs from run to run, for games started without one.
uint64_t EntropySeed();

int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float value();
Vector2 insideUnitCircle();

// Gives a test or a game its own generator for as long as it lives, then puts back the previous.
class Scope {
 public:
  explicit Scope(uint64_t seed);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  RandomGenerator& generator() { return generator_; }

 private:
  RandomGenerator generator_;
  RandomGenerator* previous_;
};
}  // namespace Random

}  // namespace bg
