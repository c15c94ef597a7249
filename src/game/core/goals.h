#pragma once
// A level's goal as numbers, and the rules that read it: which part of the goal is done, whether
// the whole goal is met, how many stars a score earns, and how the level ends. The level, the
// goal ticks of its screen and the failure offer all ask these, so they never disagree.
#include <array>

#include "game/core/types.h"

namespace bg {

struct GoalProgress {
  Target target = Target::SCORE;
  int limit = 0;  // moves or seconds left
  int score = 0;
  int star1 = 0;                   // the score of the first star, which every win needs
  int blocksLeft = 0;              // jelly still on the board
  std::array<int, 2> slotsLeft{};  // pieces still to bring in, per goal slot
};

enum class GoalPart { Slot1, Slot2, Jelly, Score };

// One goal icon's part: its slot's pieces all brought in, the jelly cleared or the one-star score
// reached.
bool GoalPartDone(const GoalProgress& g, GoalPart part);

// The level's own goal: the jelly cleared, every slot brought in, or on a score level the first
// star's score reached.
bool GoalMet(const GoalProgress& g);

enum class LevelEnd { Playing, Won, Failed };

// With moves or seconds left a level is won as soon as its goal is met with the first star's score
// (a score level plays out its limit); once the limit has run out it is won or failed.
LevelEnd DecideEnd(const GoalProgress& g);

// The stars a score earns, never fewer than those already earned in the level.
int StarsFor(int score, const std::array<int, 3>& thresholds, int starsBefore);

}  // namespace bg
