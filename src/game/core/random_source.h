#pragma once
// Where the rules draw their random choices from: the game's one seeded generator in play, any
// other source (a fixed sequence, a bot's own generator) on a copy of the board.

namespace bg {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

}  // namespace bg
