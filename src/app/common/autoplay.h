#pragma once
// Plays a level to its result in the headless game, each move being the hint search's move made
// through the same touch input a player uses. A lost level takes no continue.
#include <cstdint>
#include <string>

namespace bg {

struct AutoplayResult {
  int level = 0;
  uint64_t seed = 0;
  bool won = false;
  bool finished = false;  // false: the level neither ended nor went on (a stuck board)
  int score = 0;
  int stars = 0;
  int moves = 0;
  double gameSeconds = 0;
  double wallMs = 0;
  std::string error;
};

struct AutoplayOptions {
  int level = 1;
  uint64_t seed = 1;
  std::string prefsPath;       // empty: a fresh in-memory store
  double maxGameSeconds = 3600;  // a level that has not ended by then is reported as stuck
};

AutoplayResult Autoplay(const AutoplayOptions& options);

}  // namespace bg
