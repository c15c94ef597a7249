#pragma once
// The first-move lesson of level 1: the board darkens, the pieces of one possible move are lifted
// above the darkening, and a hand glides over the swap until the player first touches the screen
// in play. It runs at most once per visit of the game scene.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class GameObject;
class Item;

class TutorialManager : public Component {
 public:
  // Drawing orders: the darkening lies between the board's own layers (cells 0, pieces 2,
  // obstacles 3) and the lifted cells and pieces.
  static constexpr int kLiftedCellOrder = 4;
  static constexpr int kLiftedPieceOrder = kLiftedCellOrder + 2;

  std::vector<Ref<Item>> items;  // the pieces of the move shown
  Ref<GameObject> tutorial;      // the overlay: darkening, hand, texts
  Ref<GameObject> text, canvas;  // the overlay's label and the layer it is on
  bool showed = false;           // the lesson has run (or was cut short) in this scene

  void OnEnable() override;
  void OnDisable() override;

  // A level was loaded: level 1 gets the lesson once its first move is known.
  void CheckNewTarget();
  // A touch in play: the lesson ends for this visit of the scene.
  void DisableTutorial();
  Routine WaitForCombine();
  void ShowStarsTutorial();
  // Cells of the move's pieces get drawing order `num`, the pieces `num` + 2.
  void ChangeLayerNum(int num);
  // Of two pieces, the one farther from the piece that was first when the sort began comes first:
  // negative when `item1` goes before `item2`, positive when after, 0 when either order will do.
  int SortByDistance(const Item& item1, const Item& item2) const;
  // Where the move's pieces stand, in the order of `items`.
  std::vector<Vector3> GetItemsPositions() const;

 private:
  Vector3 sortFrom_{};
  Coroutine waiting_;
};

// On the hand picture: from the hint's piece to the cell it swaps into, one unit a second, again and again.
class HandTutorial : public Component {
 public:
  Ref<TutorialManager> tutorialManager;
  float speed = 1;  // world units a second

  void OnEnable() override;
  void PrepareAnimateHand();
  Routine AnimateHand();

 private:
  Vector3 start_{}, end_{};
  Coroutine anim_;
};

}  // namespace bg
