#pragma once
// Groups the board's lines into combines each pass, as the level's rules decide, and marks the
// piece of each group that turns special.
#include <vector>

#include "engine/object.h"
#include "game/core/combines.h"

namespace bg {

class BoardContext;
class Item;

class CombineManager {
 public:
  Ref<BoardContext> context;  // the level whose board it groups, handed to it when it is made

  // The pieces of each group; the chosen piece of a group that leaves a special one is given its
  // next kind.
  std::vector<std::vector<Item*>> GetCombine();
  const std::vector<Combine*>& combines() const { return builder_.combines(); }

 private:
  CombineBuilder builder_;
};

}  // namespace bg
