// PROVISIONAL: replaced by the board side of boosts and the touch handling.
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"

namespace bg {
BoostIcon* LevelManager::ActivatedBoost() const { return activatedBoost ? activatedBoost.get() : emptyBoostIcon.get(); }
void LevelManager::ActivatedBoost(BoostIcon* value) { activatedBoost = value; }
void LevelManager::SetPreBoosts() {}
void LevelManager::SetTypeByColor(int, ItemsTypes) {}
void LevelManager::DestroyDoubleBomb(int) {}
Routine LevelManager::DestroyDoubleBombCor(int) { co_return; }
Routine LevelManager::DestroyDoubleBombCorBack(int) { co_return; }
void LevelManager::StrippedShow(GameObject*, bool) {}
void LevelManager::HandleTouches() {}
void LevelManager::LockBoosts() {}
void LevelManager::UnLockBoosts() {}
}  // namespace bg
