#pragma once
// Boosts in the level in play: the in-level boost buttons and the one the player armed, the
// placeholder read when none is armed, and the counts of the pre-level boosts chosen for this
// start; and what the shops sell. Owned by the boosts on the board (level_boosts.cpp): only the
// ActivatedBoost setter arms or disarms a boost (DisarmBoost puts one away unused); the play window
// sets the pre-level counts and the board spends them; the scene sets the catalogue's values.
#include <string>
#include <vector>

#include "engine/object.h"
#include "progress/shop_products.h"

namespace bg {

class BoostIcon;

class BoostState {
 public:
  // ---- set by the scene
  std::vector<Ref<BoostIcon>> InGameBoosts;  // entry 0 extra moves, entry 1 extra time
  Ref<BoostIcon> emptyBoostIcon;             // what ActivatedBoost() gives when none is armed
  // The shops and the continue buttons that take gems are offered.
  bool enableInApps = true;
  std::vector<GemProduct> gemsProducts;  // the gem shop's packs, in shop order
  std::vector<std::string> InAppIDs;     // the store's product id of each gem pack

  // ---- pieces the pre-level boosts convert on the next fresh board
  int BoostPackage = 0;
  int BoostColorfullBomb = 0;
  int BoostStriped = 0;

  // The armed boost, or the empty icon, so that a caller can always read a type.
  BoostIcon* ActivatedBoost() const;
  // Every in-level boost button but the armed one stops taking presses, and back.
  void LockBoosts();
  void UnLockBoosts();

 protected:
  // The armed boost itself, none when nothing is armed.
  BoostIcon* activatedBoost() const;
  void activatedBoost(BoostIcon* boost);

 private:
  friend class LevelManager;  // the boosts on the board arm and disarm

  Ref<BoostIcon> activatedBoost_;
};

}  // namespace bg
