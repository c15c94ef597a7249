/*
 * Shows or hides the tick to match the level's current goal progress, in either direction, and
 * reports frames as quiet while the two already agree.
 */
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

long GoalTick::QuietFrames(const QuietSpan& span) {
  const LevelManager* lm = LevelManager::THIS;
  return !tick || !lm || tick->activeSelf() == GoalPartDone(lm->goalProgress(), goal) ? span.frames : 0;
}

}  // namespace bg
