#pragma once
// One level in the mini-map: its number, its stars, its lock and its goal. A tap on an open level
// chooses it on the map.
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class GameObject;
class Text;
class UIImage;

class LevelButton : public Component {
 public:
  Ref<GameObject> Locked;          // the lock over a level that may not be played yet
  std::vector<SpritePtr> Targets;  // one per goal kind, then the time limit
  Ref<GameObject> Star1, Star2, Star3;
  Ref<Text> NumberText;
  Ref<UIImage> ButtonImage;
  Ref<UIImage> TargetImage;
  int number = 0;
  Target tar = Target::SCORE;
  LIMIT limitType = LIMIT::MOVES;
  int stars = 0;
  // The button's picture while locked, open and not yet won, and won.
  SpritePtr lockedSprite, openSprite, completedSprite;

  void UpdateLevelState(int starsCount, bool isLocked, int levelNumber);
  // Reads the level's goal from its file; false when it has none.
  bool LoadLevel(int n);
  // The button's press: the level is chosen on the map.
  void OnClick();
};

}  // namespace bg
