// The board-wide match search: every line of the minimum length, found by the level's rules.
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/level/level_manager.h"

namespace bg {

std::vector<std::vector<Item*>> LevelManager::GetMatches(FindSeparating separating, int matches) {
  // The lists are refilled in place: this runs after every pass of every move and in the
  // recolouring loop, and keeping their storage saves the allocations.
  std::vector<std::vector<Item*>>& found = resolution.StartMatchScan();
  const LiveBoard live(board);
  for (const std::vector<int>& line : resolution.matchSearch.Find(live, separating, matches, resolution.onlyFalling)) {
    std::vector<Item*>& group = found.emplace_back();
    group.reserve(line.size());
    for (int cell : line) group.push_back(live.ItemAt(cell));
  }
  return found;
}

}  // namespace bg
