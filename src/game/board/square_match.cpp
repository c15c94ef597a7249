// The run scan through one cell, as the swap and the hint search ask it of the board in play.
#include <vector>

#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/board/square.h"
#include "game/core/matching.h"
#include "game/level/level_manager.h"

namespace bg {

std::vector<Item*> Square::FindMatchesAround(FindSeparating separating, int matches) const {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm || !item) return {};
  // The scan runs for every cell of every hint probe; one scratch list keeps it from allocating.
  // Scans never nest, so sharing it is safe.
  static std::vector<int> cells;
  const LiveBoard board(*lm);
  LinesAround(board, col, row, separating, matches, lm->resolution.onlyFalling, cells);
  std::vector<Item*> out;
  out.reserve(cells.size());
  for (int cell : cells) out.push_back(board.ItemAt(cell));
  return out;
}

}  // namespace bg
