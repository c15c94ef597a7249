// The run scan through one cell, as the swap and the hint search ask it of the board in play.
#include <vector>

#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/board/square.h"
#include "game/core/matching.h"

namespace bg {

std::vector<Item*> Square::FindMatchesAround(FindSeparating separating, int matches) const {
  const BoardContext* ctx = context.get();
  if (!ctx || !item) return {};
  // The scan runs for every cell of every hint probe; one scratch list keeps it from allocating.
  // Scans never nest, so sharing it is safe.
  static std::vector<int> cells;
  const LiveBoard board(ctx->board());
  LinesAround(board, col, row, separating, matches, ctx->resolution().onlyFalling, cells);
  std::vector<Item*> out;
  out.reserve(cells.size());
  for (int cell : cells) out.push_back(board.ItemAt(cell));
  return out;
}

}  // namespace bg
