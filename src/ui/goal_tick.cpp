/*
 * Compares the chosen goal with the level manager's current values on every update, so a tick goes
 * out again if its condition stops holding.
 */
#include "ui/goal_tick.h"

#include "engine/game_object.h"
#include "game/level/level_manager.h"

namespace bg {

void GoalTick::Update() {
  const LevelManager* lm = LevelManager::THIS;
  if (!tick || !lm) return;
  bool done = false;
  switch (goal) {
    case Goal::Slot1: done = lm->ingrCountTarget[0] < 1; break;
    case Goal::Slot2: done = lm->ingrCountTarget[1] < 1; break;
    case Goal::Jelly: done = lm->TargetBlocks() < 1; break;
    case Goal::Score: done = LevelManager::Score >= lm->star1; break;
  }
  // SetActive is called only when the state changes.
  if (tick->activeSelf() != done) tick->SetActive(done);
}

}  // namespace bg
