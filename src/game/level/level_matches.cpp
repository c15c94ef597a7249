// The board-wide match search: every line of the minimum length, found by run scans of the cells.
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {

std::vector<std::vector<Item*>> LevelManager::GetMatches(FindSeparating separating, int matches) {
  // Both are refilled in place: this runs after every pass of every move and in the recolouring
  // loop, and keeping their storage saves the allocations.
  std::vector<std::vector<Item*>>& found = StartMatchScan();
  for (int col = 0; col < maxCols; ++col)
    for (int row = 0; row < maxRows; ++row) {
      Square* sq = GetSquare(col, row, false);
      Item* it = sq ? sq->item.get() : nullptr;
      // A piece some earlier scan has seen lies on a line that scan already judged.
      if (!it || countedSquares.Contains(it)) continue;
      std::vector<Item*> group = sq->FindMatchesAround(separating, matches, &countedSquares);
      if (!group.empty() && static_cast<int>(group.size()) >= matches) found.push_back(std::move(group));
    }
  return found;
}

}  // namespace bg
