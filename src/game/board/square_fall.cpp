// Gravity in the model: a cell hands its piece to the cell the level's fall plan names below it.
// The piece's visible fall follows later, through Item::StartFalling.
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/board/square.h"
#include "game/core/fall.h"
#include "game/level/level_manager.h"

namespace bg {

void Square::FallOut() {
  if (!item) return;
  LevelManager* lm = LevelManager::THIS;
  const int to = FallTarget(LiveBoard(*lm), col, row);
  if (to < 0) return;
  Square* target = lm->GetSquare(to % lm->level.maxCols, to / lm->level.maxCols, false);
  Item* piece = item.get();
  target->item = piece;
  item.reset();
  piece->square = target;
}

}  // namespace bg
