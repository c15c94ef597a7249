// PROVISIONAL score and goal counting: the score and stars; the goal panels, flights, countdown
// and the win decision replace this.
#include "game/level/level_manager.h"

namespace bg {
void LevelManager::PopupScore(int value, Vector3, int) {
  Score += value;
  UpdateBar();
  CheckStars();
}
void LevelManager::UpdateBar() {}
void LevelManager::CheckStars() {
  if (Score >= star1 && stars < 1) stars = 1;
  if (Score >= star2 && stars < 2) stars = 2;
  if (Score >= star3 && stars < 3) stars = 3;
}
void LevelManager::CheckCollectedTarget(GameObject*) {}
Routine LevelManager::StartAnimateIngredient(Ref<GameObject>, int) { co_return; }
void LevelManager::InitTargets() {}
Routine LevelManager::TimeTick() { co_return; }
void LevelManager::CheckWinLose() {}
}  // namespace bg
