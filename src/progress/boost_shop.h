#pragma once
// The boost shop ("BoostShop" under "CanvasGlobal"): the offer of one boost in three packs, opened
// by a boost icon whose boost has run out. Its pack buttons "Image/BuyBoost1".."Image/BuyBoost3"
// each show "x" and the pack size ("Count"), the gem price ("Price") and the boost ("Icon").
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/types.h"
#include "progress/shop_products.h"

namespace bg {

class GameObject;
class Text;
class UIImage;

class BoostShop : public Component {
 public:
  std::vector<BoostProduct> boostProducts;  // in BoostType order
  BoostType boostType = BoostType::None;    // the boost on offer
  Ref<UIImage> icon;                        // the boost's picture
  Ref<Text> description;                    // what it does
  Ref<Text> title;                          // its name

  // Fills the window for boost `_boostType` and opens it.
  void SetBoost(BoostType _boostType);
  // A pack button pressed: the pack is bought through the window's AnimationManager. The pack is
  // told by the button's name; what it costs and holds is the catalogue's, whatever the labels say.
  void BuyBoost(GameObject* button);

  // The product on offer; null when the catalogue has none for it.
  const BoostProduct* product() const;
  // Which pack (0 to 2) a button named "BuyBoost1".."BuyBoost3" sells; -1 for any other name.
  static int PackOf(const GameObject* button);
};

}  // namespace bg
