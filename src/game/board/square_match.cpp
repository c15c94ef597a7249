// The run scan: the straight line of equal colour through one cell, as the swap and the
// level controller's match search see it.
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {

namespace {

bool BreaksRuns(const Item* it) {
  return it->currentType == ItemsTypes::BOMB || it->currentType == ItemsTypes::INGREDIENT;
}

// Every piece a scan saw is remembered by the controller, so its match search does not start
// another scan from a piece that already belongs to a line it looked at. Pieces from `from` on
// are the ones not entered yet.
void EnterCounted(LevelManager* lm, const RunTable& t, size_t from) {
  if (!lm) return;
  for (size_t i = from; i < t.items.size(); ++i) lm->countedSquares.Add(t.items[i]);
}

}  // namespace

RunTable& Square::FindMoreMatches(int spr_COLOR, RunTable& t, FindSeparating separating,
                                  RunTable* countedSquaresGlobal) {
  Item* it = item.get();
  if (!it || it->destroying || it->COLOR != spr_COLOR || BreaksRuns(it) || t.Contains(it)) return t;
  LevelManager* lm = LevelManager::THIS;
  // While a refill is being recoloured only the new pieces count: old pieces may already stand in
  // lines that the resolution cycle is about to clear, and those must keep their colours.
  if (lm && lm->onlyFalling && !it->justCreatedItem) return t;
  t.Add(it);
  Square* first = nullptr;
  Square* second = nullptr;
  if (separating == FindSeparating::HORIZONTAL) {
    first = GetNeighborLeft();
    second = GetNeighborRight();
  } else if (separating == FindSeparating::VERTICAL) {
    first = GetNeighborTop();
    second = GetNeighborBottom();
  }
  if (first) first->FindMoreMatches(spr_COLOR, t, separating, countedSquaresGlobal);
  if (second) second->FindMoreMatches(spr_COLOR, t, separating, countedSquaresGlobal);
  return t;
}

std::vector<Item*> Square::FindMatchesAround(FindSeparating separating, int matches, RunTable* countedSquaresGlobal) {
  Item* it = item.get();
  if (!it) return {};
  // The scan runs for every cell of every match search and of every hint probe; one scratch
  // table keeps it from allocating. Scans never nest, so sharing it is safe.
  static RunTable t;
  t.clear();
  LevelManager* lm = LevelManager::THIS;
  const int color = it->COLOR;
  size_t entered = 0;
  auto keepIfLongEnough = [&] {
    EnterCounted(lm, t, entered);
    if (static_cast<int>(t.size()) < matches) t.clear();
    entered = t.size();
  };
  if (separating != FindSeparating::HORIZONTAL) {
    FindMoreMatches(color, t, FindSeparating::VERTICAL, countedSquaresGlobal);
    keepIfLongEnough();
  }
  if (separating != FindSeparating::VERTICAL) {
    FindMoreMatches(color, t, FindSeparating::HORIZONTAL, countedSquaresGlobal);
    keepIfLongEnough();
  }
  return t.items;
}

Item* Item::GetLeftItem() const {
  Square* own = square.get();
  Square* left = own ? own->GetNeighborLeft() : nullptr;
  return left ? left->item.get() : nullptr;
}

Item* Item::GetTopItem() const {
  Square* own = square.get();
  Square* top = own ? own->GetNeighborTop() : nullptr;
  return top ? top->item.get() : nullptr;
}

}  // namespace bg
