// Gravity in the model: a cell hands its piece to the cell the level's fall plan names below it.
// The piece's visible fall follows later, through Item::StartFalling.
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/board/square.h"
#include "game/core/fall.h"

namespace bg {

void Square::FallOut() {
  if (!item) return;
  BoardContext* ctx = context.get();
  const int to = FallTarget(LiveBoard(ctx->board()), col, row);
  if (to < 0) return;
  Square* target = ctx->GetSquare(to % ctx->level().maxCols, to / ctx->level().maxCols, false);
  Item* piece = item.get();
  target->item = piece;
  item.reset();
  piece->square = target;
}

}  // namespace bg
