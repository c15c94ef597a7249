// Gravity in the model: a cell hands its piece to the next real cell below when that one is free.
// The piece's visible fall follows later, through Item::StartFalling.
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {

void Square::FallOut() {
  if (!item || !GetNeighborBottom()) return;
  LevelManager* lm = LevelManager::THIS;
  // Holes in the board shape are passed over: the piece lands in the next real cell.
  Square* target = nullptr;
  for (int r = row + 1; r < lm->maxRows; ++r) {
    Square* s = lm->GetSquare(col, r, false);
    if (s && !s->IsNone()) {
      target = s;
      break;
    }
  }
  if (!target || !target->CanGoInto() || target->item) return;
  Item* piece = item.get();
  target->item = piece;
  item.reset();
  piece->square = target;
}

}  // namespace bg
