#pragma once
// The hint: looks for one swap that would line up three, pulses the three pieces while the board
// stays idle, and asks for a reshuffle when the board has no move left. The tutorial hand and the
// autoplay tool read the same move.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/core/hints.h"

namespace bg {

class Item;
class Square;
class BoardContext;
class BoardGeometry;

// One move as the search sees it.
struct HintMove {
  Item* items[3] = {nullptr, nullptr, nullptr};  // the order of AI::nextMoveItems
  Item* moving = nullptr;                        // the piece to drag (AI::tipItem)
  Vector3 direction{};                           // where it travels: a unit vector, up is toward row - 1
  int color = -1;
  int col = -1, row = -1;  // the cell the moving piece travels into
  int pattern = 0;         // 1..12 the line patterns, 13 the middle fill
};

// Working memory of a scan, kept between scans so that a warm scan allocates nothing.
struct HintScratch {
  HintGrid grid;
  std::vector<Item*> items;  // the piece of each cell of the grid
};

class AI : public Component {
 public:
  static AI* THIS;

  Ref<BoardContext> context;  // the level on this object, whose board the hints read

  bool gotTip = false;
  bool allowShowTip = false;
  int32_t tipID = 0;
  int32_t corCount = 0;
  std::vector<Ref<Item>> nextMoveItems;
  Vector3 vDirection{};
  Ref<Item> tipItem;

  // The search routine: waits, scans once the board is idle in play, and shows the hint (which
  // searches again) or restarts itself. Start it with StartCoroutine(AI::THIS->CheckPossibleCombines())
  // or through StartSearch().
  Routine CheckPossibleCombines();
  // Starts the search on the scene's hint component, if it has one.
  static void StartSearch();

  void showTip(const std::vector<Ref<Item>>& items);
  Routine showTipCor(std::vector<Ref<Item>> items);

  // The pieces of the move last found; empty after a scan that found none.
  const std::vector<Ref<Item>>& GetCombine() const { return nextMoveItems; }
  Square* GetSquare(int row, int col) const;
  void CheckSquare(Square* square, int COLOR, bool moveThis = false);

  // The first move the search would show, on the board as it stands now: no waiting, no
  // animation, no change to the fields above. The search routine uses exactly this scan.
  bool FindMove(HintMove& move) const;
  bool FindMove(Item*& tipItem, Vector3& vDirection) const;
  static bool FindMove(const BoardGeometry& board, HintMove& move, HintScratch& scratch);

  void Start() override;
  void OnDestroy() override;

 private:
  Routine SearchAfterBusyBoard();
  mutable HintScratch scratch_;
};

}  // namespace bg
