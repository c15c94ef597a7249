#pragma once
// What the board is built from: the templates of cells, layers, obstacles, pieces and effects,
// the pictures the scene gives for cells and the frame, and the pool of explosion effects lent
// to destroyed pieces. The scene sets the templates and pictures; the pool is made by the board
// construction (level_board.cpp) and only read elsewhere.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class GameObject;

class LevelTemplates {
 public:
  // ---- templates, by path
  std::string squarePrefab = "Prefabs/Square";
  std::string itemPrefab = "Prefabs/Item";
  std::string blockPrefab = "Prefabs/Block";
  std::string wireBlockPrefab = "Prefabs/WireBlock";
  std::string solidBlockPrefab = "Prefabs/SolidBlock";
  std::string undesroyableBlockPrefab = "Prefabs/UndestroyableBlock";
  std::string thrivingBlockPrefab = "Prefabs/ThrivingBlock";
  std::string popupScore = "Prefabs/PopupScore";
  std::string moveScore = "Prefabs/MoveScore";  // a move's total
  std::string stripesEffect = "Prefabs/Effects/Stripes";

  // ---- pictures
  SpritePtr squareSprite1;  // the second cell of the checkerboard
  SpritePtr doubleBlock;    // the upper layer of a double jelly
  // The frame's piece for a cell that plays, by which of its eight neighbours play: bit 0 up-left,
  // 1 up, 2 up-right, 3 left, 4 right, 5 down-left, 6 down, 7 down-right. A cell whose neighbours
  // all play gets none.
  std::function<SpritePtr(unsigned neighbours)> outlinePiece;
  static constexpr unsigned kAllNeighboursPlay = 0xFF;

  const std::vector<Ref<GameObject>>& itemExplPool() const { return itemExplPool_; }

 protected:
  void itemExplPool(std::vector<Ref<GameObject>> pool) { itemExplPool_ = std::move(pool); }

 private:
  friend class LevelManager;  // the board construction makes the pool

  std::vector<Ref<GameObject>> itemExplPool_;
};

}  // namespace bg
