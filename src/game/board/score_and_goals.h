#pragma once
// Score, stars and the goal panels of the level in play: the points each thing is worth, the
// floating score numbers' colours, the star marks of the score bar, the goal panels with their
// icons, and the flight of a collected piece to its counter. Owned by the goals
// (level_goals.cpp); the scene sets the values and objects, and only the goals start and end a
// flight. The score itself is the controller's static Score.
#include <vector>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"

namespace bg {

class GameObject;

class ScoreAndGoals {
 public:
  int stars = 0;  // earned so far in this level; never lowered within it

  // ---- points
  int scoreForItem = 10;
  int scoreForBlock = 100;
  int scoreForWireBlock = 100;
  int scoreForSolidBlock = 100;
  int scoreForThrivingBlock = 100;

  // ---- floating score numbers, star marks and goal panels (set by the scene)
  bool showPopupScores = true;
  std::vector<Color> scoresColors;  // text and outline colour per piece colour
  std::vector<Color> scoresColorsOutline;
  Ref<GameObject> star1Anim, star2Anim, star3Anim;
  Ref<GameObject> ingrObject, blocksObject, scoreTargetObject;
  // Goal icons: 1 and 2 the ingredients, 3 to 8 the piece colours.
  std::vector<SpritePtr> ingrediendSprites;

  // True while a collected piece flies to its goal counter: the level is decided once it lands.
  bool ingredientFly() const { return ingredientFly_; }

 protected:
  void ingredientFly(bool flying) { ingredientFly_ = flying; }

 private:
  friend class LevelManager;  // the goals start and end a flight

  bool ingredientFly_ = false;
};

}  // namespace bg
