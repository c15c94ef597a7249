#include "ui/goal_tick.h"

#include "engine/game_object.h"
#include "game/level/level_manager.h"

namespace bg {

void GoalTick::Update() {
  const LevelManager* lm = LevelManager::THIS;
  if (!tick || !lm) return;
  const bool done = GoalPartDone(lm->goalProgress(), goal);
  if (tick->activeSelf() != done) tick->SetActive(done);
}

}  // namespace bg
