#include "platform/random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace bg {
namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr uint32_t kUnitSteps = (1u << 24) - 1;  // floats hold 24 significant bits exactly

RandomGenerator* g_current = nullptr;

RandomGenerator& BuiltIn() {
  static RandomGenerator generator(0x42E7C0DEull);
  return generator;
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  // SplitMix64 spreads any seed (0 included) over the whole state, which must never be all zero.
  uint64_t x = seed;
  for (auto& word : s_) word = SplitMix64(x);
}

uint64_t RandomGenerator::NextU64() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: the rare low products that would favour some values are drawn again.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::value() {
  // The top 24 bits, 0 .. 2^24 - 1, over 2^24 - 1: both ends reachable, every step as likely.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>(kUnitSteps);
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  // This blend hits both bounds exactly at t = 0 and t = 1; the clamp absorbs rounding between.
  const float v = (1.0f - t) * minInclusive + t * maxInclusive;
  const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(v, lo, hi);
}

Vector2 RandomGenerator::insideUnitCircle() {
  // Rejection from the square, in integers so the test is exact on every machine.
  constexpr int64_t kHalf = 1 << 23;
  for (;;) {
    int64_t x = static_cast<int64_t>(NextU32() >> 8) - kHalf;  // -2^23 .. 2^23 - 1
    int64_t y = static_cast<int64_t>(NextU32() >> 8) - kHalf;
    if (x * x + y * y <= kHalf * kHalf)
      return {static_cast<float>(x) / static_cast<float>(kHalf), static_cast<float>(y) / static_cast<float>(kHalf)};
  }
}

namespace Random {
RandomGenerator& Generator() { return g_current ? *g_current : BuiltIn(); }
void Use(RandomGenerator* generator) { g_current = generator; }
void InitState(uint64_t seed) { Generator().Seed(seed); }

uint64_t EntropySeed() {
  std::random_device device;
  uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  seed ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return seed;
}

int Range(int minInclusive, int maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }
float Range(float minInclusive, float maxInclusive) { return Generator().Range(minInclusive, maxInclusive); }
float value() { return Generator().value(); }
Vector2 insideUnitCircle() { return Generator().insideUnitCircle(); }

Scope::Scope(uint64_t seed) : generator_(seed), previous_(g_current) { g_current = &generator_; }
Scope::~Scope() { g_current = previous_; }
}  // namespace Random

}  // namespace bg
