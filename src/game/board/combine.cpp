#include "game/board/combine.h"

#include "game/board/live_board.h"

namespace bg {

std::vector<std::vector<Item*>> CombineManager::GetCombine() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return {};
  const LiveBoard board(*lm);
  SwapLead lead;
  if (const Item* dragged = lm->resolution.lastDraggedItem.get()) {
    lead.dragged = true;
    lead.draggedCell = board.CellOf(dragged);
    lead.draggedColour = dragged->color();
    lead.draggedMove = {dragged->moveDirection.x, dragged->moveDirection.y};
  }
  lead.switchedCell = board.CellOf(lm->resolution.lastSwitchedItem.get());
  GameRandom random;
  const std::vector<Combine*>& found = builder_.Build(board, lead, random);
  for (const Combine* k : found)
    if (k->specialCell >= 0)
      if (Item* chosen = board.ItemAt(k->specialCell)) chosen->NextType(k->nextType);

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
