#pragma once
// A level's goal as a picture: beside a level on the map (MapTargetIcon) and on the mini-map's
// level buttons. The goal is read from the level's own file.
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/routine.h"
#include "game/types.h"

namespace bg {

// Reads the goal kind (its "MODE" line) and the limit kind (the number before the "/" of its
// "LIMIT" line) of level n. False, with both left as they were, when the level has no file; a
// line that cannot be read leaves its value as it was.
bool LoadLevelGoal(int n, Target& tar, LIMIT& limitType);

// The picture for a goal: targetSprites[4] for a timed level, else the one of the goal kind.
SpritePtr GoalSprite(const std::vector<SpritePtr>& sprites, Target tar, LIMIT limitType);

// On a child of a map level object named "Level" + number.
class MapTargetIcon : public Component {
 public:
  int num = 0;
  std::vector<SpritePtr> targetSprite;  // one per goal kind, then the time limit
  Target tar = Target::SCORE;
  LIMIT limitType = LIMIT::MOVES;

  void OnEnable() override;
  bool LoadLevel(int n) { return LoadLevelGoal(n, tar, limitType); }

 private:
  Routine ShowGoal();
};

// A label showing the number of the level it belongs to: its grandparent is named "Level" + number.
class MapLevelNumber : public Component {
 public:
  void OnEnable() override;
};

// The number in an object name such as "Level12" (every "Level" taken out); 0 when there is none.
int LevelNumberOfName(const std::string& name);

}  // namespace bg
