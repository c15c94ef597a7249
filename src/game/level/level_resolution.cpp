// PROVISIONAL: replaced by the resolution cycle.
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"

namespace bg {
Routine LevelManager::FallingDown() {
  DragBlocked(false);
  co_return;
}
Routine LevelManager::FindMatchDelay() { co_return; }
void LevelManager::FindMatches() {}
void LevelManager::DestroyItems(bool withoutEffects) {
  for (Item* it : AllItemsInScene()) {
    if (it->currentType != ItemsTypes::NONE) continue;
    if (withoutEffects)
      it->SmoothDestroy();
    else
      it->DestroyItem(false, "", false);
  }
}
bool LevelManager::IsAllDestoyFinished() const { return true; }
bool LevelManager::IsAllItemsFallDown() const { return true; }
bool LevelManager::IsIngredientFalling() const { return false; }
void LevelManager::CheckIngredient() {}
void LevelManager::CheckItemsPositions() {}
}  // namespace bg
