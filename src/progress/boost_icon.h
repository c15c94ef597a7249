#pragma once
// A boost button: on the play window (the three boosts chosen before a level) and in the level's
// boost bar (the boosts used on the board). It shows how many of its boost the player owns, a plus
// when none is left (a tap then opens the boost shop), a check mark when chosen for the next
// level, and a lock while another boost is armed. The one armed during a level is the level
// controller's ActivatedBoost.
//
// Children it looks after: "Indicator" (holding "Image/Count", "Image/Check" and "Plus") and
// "Lock"; an icon without them (a placeholder) keeps only its state.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class GameObject;
class Text;

class BoostIcon : public Component {
 public:
  // How many pieces a pre-level boost converts when chosen.
  static constexpr int kPreLevelPackages = 5;
  static constexpr int kPreLevelColorBombs = 1;
  static constexpr int kPreLevelStripes = 5;

  Ref<Text> boostCount;  // null: "Indicator/Image/Count", when there is one
  BoostType type = BoostType::None;
  bool check = false;   // chosen for the next level start
  bool locked = false;  // as "Lock" shows

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

  // A tap on the icon.
  void ActivateBoost();
  // The play window opens afresh: no pre-level boost chosen.
  void InitBoost();
  void Check();
  // The armed boost is put away unused.
  void UnCheckBoost();
  void LockBoost();
  void UnLockBoost();
  bool IsLocked() const;
  // The count the icon shows (the stored count when it has no label).
  int BoostCount() const;
  void OpenBoostShop(BoostType boosType);
  void ShowPlus(bool show);

 private:
  static void Show(const Ref<GameObject>& part, bool show);
  // The stock as last read: it is read again only when the preferences have changed since.
  int Owned();
  const class PreferencesStore* seenStore_ = nullptr;
  uint64_t seenRevision_ = 0;
  int seenOwned_ = 0;
  // The label's text as last read and the number it says: the icon and its look ask every frame,
  // and the text changes only with the stock.
  mutable std::string countText_;
  mutable int countFromText_ = 0;
  // The children it looks after (null where the icon has none), found once.
  Ref<GameObject> indicator_, checkMark_, plus_, lock_;
};

}  // namespace bg
