/*
 * Judges a level from its progress numbers alone: GoalMet combines the parts its target needs, and
 * DecideEnd adds the score and the remaining limit.
 */
#include "game/core/goals.h"

#include <cstddef>

namespace bg {

bool GoalPartDone(const GoalProgress& g, GoalPart part) {
  switch (part) {
    // A slot with nothing left to bring in counts as done, so a goal using one slot can leave the
    // other at 0.
    case GoalPart::Slot1: return g.slotsLeft[0] < 1;
    case GoalPart::Slot2: return g.slotsLeft[1] < 1;
    case GoalPart::Jelly: return g.blocksLeft < 1;
    case GoalPart::Score: return g.score >= g.star1;
  }
  return false;
}

bool GoalMet(const GoalProgress& g) {
  switch (g.target) {
    case Target::BLOCKS: return GoalPartDone(g, GoalPart::Jelly);
    case Target::COLLECT:
    case Target::INGREDIENT: return GoalPartDone(g, GoalPart::Slot1) && GoalPartDone(g, GoalPart::Slot2);
    case Target::SCORE: return GoalPartDone(g, GoalPart::Score);
  }
  return false;
}

LevelEnd DecideEnd(const GoalProgress& g) {
  const bool won = GoalMet(g) && g.score >= g.star1;
  if (g.limit > 0) return won && g.target != Target::SCORE ? LevelEnd::Won : LevelEnd::Playing;
  return won ? LevelEnd::Won : LevelEnd::Failed;
}

// With thresholds 100, 200 and 300, a score of 250 raises 0 stars to 2 but leaves 3 at 3.
int StarsFor(int score, const std::array<int, 3>& thresholds, int starsBefore) {
  int stars = starsBefore;
  for (int k = 0; k < 3; ++k)
    if (score >= thresholds[static_cast<size_t>(k)] && stars < k + 1) stars = k + 1;
  return stars;
}

}  // namespace bg
