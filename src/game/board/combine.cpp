/*
 * Turns the board's lines into groups of pieces: the last swap and the live board go to the
 * builder, the chosen piece of each group is told its next kind, and the builder's cells are read
 * back as pieces.
 */
#include "game/board/combine.h"

#include "game/board/board_context.h"
#include "game/board/live_board.h"

namespace bg {

std::vector<std::vector<Item*>> CombineManager::GetCombine() {
  BoardContext* ctx = context.get();
  if (!ctx) return {};
  const LiveBoard board(ctx->board());
  SwapLead lead;
  if (const Item* dragged = ctx->resolution().lastDraggedItem.get()) {
    lead.dragged = true;
    lead.draggedCell = board.CellOf(dragged);
    lead.draggedColour = dragged->color();
    lead.draggedMove = {dragged->moveDirection.x, dragged->moveDirection.y};
  }
  lead.switchedCell = board.CellOf(ctx->resolution().lastSwitchedItem.get());
  GameRandom random;
  const std::vector<Combine*>& found = builder_.Build(board, lead, random);
  for (const Combine* k : found)
    if (k->specialCell >= 0)
      if (Item* chosen = board.ItemAt(k->specialCell)) chosen->NextType(k->nextType);

  // Groups and cells keep the builder's order, so out[i] holds the pieces of found[i].
  std::vector<std::vector<Item*>> out;
  out.reserve(found.size());
  for (const Combine* k : found) {
    std::vector<Item*>& group = out.emplace_back();
    group.reserve(k->cells.size());
    for (int cell : k->cells) group.push_back(board.ItemAt(cell));
  }
  return out;
}

}  // namespace bg
