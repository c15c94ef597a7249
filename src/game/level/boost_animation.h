#pragma once
// The effect of a bomb or colour-change boost used on the board: made over the touched cell by the
// level controller, it plays its clip, which sends "ShowEffect" (the firework over the cell) and
// then "OnFinished" (the boost acts on the cell, the board settles, the effect goes).
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class Square;

class BoostAnimation : public Component {
 public:
  Ref<Square> square;                     // the cell it acts on
  BoostType boostType = BoostType::None;  // what its clip's "OnFinished" finishes
  std::string fireworkPrefab = "Prefabs/Effects/Firework";
  std::string circlePrefab = "Prefabs/Effects/CircleExpl";
  static constexpr double kFireworkLife = 1.0;
  static constexpr double kCircleLife = 0.4;

  void Awake() override;
  void ShowEffect();
  // Bomb: the piece on the cell goes. Random_color: the ordinary pieces around the cell take new
  // colours. Then the board looks for lines after a short delay.
  void OnFinished(BoostType boostType);
};

}  // namespace bg
