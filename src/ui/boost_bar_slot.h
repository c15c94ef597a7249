#pragma once
// One button of the level screen's boost bar: shows its boost's stock (the preferences key named
// after the boost), a plus in place of the count when none is left, its lock while another boost
// is armed, and a pulse while it is armed itself.
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class BoostIcon;
class GameObject;
class Text;

class BoostBarSlot : public Component {
 public:
  Ref<BoostIcon> icon;
  Ref<Text> count;
  Ref<GameObject> indicator, badge, plus, lock;

  int Count() const;
  void Update() override;

  // A tap arms the boost for the board, when there is one to spend and the board is waiting for
  // the player. Buying more and taking a boost back belong to the boost shop.
  void Tap();

 private:
  const class PreferencesStore* seenStore_ = nullptr;
  uint64_t seenRevision_ = 0;
  BoostType seenType_ = BoostType::None;
  int seenCount_ = 0;
};

}  // namespace bg
