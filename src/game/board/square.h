#pragma once
// One cell of the board: its kind, position, obstacle layers and the piece it holds.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class BoardContext;
class Item;
class GameObject;

class Square : public Component {
 public:
  Ref<BoardContext> context;  // the level this cell stands in, handed to it when it is made
  Ref<Item> item;
  int row = 0;
  int col = 0;
  SquareTypes type = SquareTypes::EMPTY;
  std::vector<Ref<GameObject>> block;  // obstacle layers, bottom first; the last is the top layer

  bool IsNone() const { return type == SquareTypes::NONE; }
  bool CanGoInto() const;
  bool CanGoOut() const { return type != SquareTypes::WIREBLOCK; }
  bool IsHaveDestroybleObstacle() const { return type == SquareTypes::THRIVING || type == SquareTypes::SOLIDBLOCK; }

  Square* GetNeighborLeft(bool safe = false) const;
  Square* GetNeighborRight(bool safe = false) const;
  Square* GetNeighborTop(bool safe = false) const;
  Square* GetNeighborBottom(bool safe = false) const;
  // The existing neighbours in the order bottom, top, left, right.
  std::vector<Square*> GetAllNeghbors() const;
  bool IsHaveSolidAbove() const;

  Item* GenItem(bool falling = true);
  void FallOut();
  void FallInto() {}
  void GenThriveBlock() {}
  void DestroyBlock();

  // The line of at least `matches` pieces through this cell (the run scan of the level's rules).
  std::vector<Item*> FindMatchesAround(FindSeparating separating = FindSeparating::NONE, int matches = 3) const;

  void Start() override;
};

}  // namespace bg
