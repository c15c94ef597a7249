/*
 * Compares the score with the last one seen on each update: a rise plays the clip, a drop is only
 * remembered.
 */
#include "ui/score_bounce.h"

#include "engine/game_object.h"
#include "game/level/level_manager.h"

namespace bg {

void ScoreBounce::OnEnable() { shown_ = LevelManager::Score; }

void ScoreBounce::Update() {
  if (LevelManager::Score == shown_) return;
  if (LevelManager::Score > shown_)
    if (auto* anim = GetComponent<Animator>()) anim->Play(clip);
  shown_ = LevelManager::Score;
}

// A score not yet seen gives 0 quiet frames, so Update gets to run and handle it.
long ScoreBounce::QuietFrames(const QuietSpan& span) { return LevelManager::Score == shown_ ? span.frames : 0; }

}  // namespace bg
