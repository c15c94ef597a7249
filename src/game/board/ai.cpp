// The hint search. One scan over a snapshot of the board finds the first move in the order the
// player has always been shown (lowest colour, then leftmost column, top row, pattern order); the
// routines around it time the hint and ask for a reshuffle when the board has no move left.
#include "game/board/ai.h"

#include "engine/animation.h"
#include "engine/game_object.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/square.h"

namespace bg {

AI* AI::THIS = nullptr;

namespace {

// Ends a hint routine's claim on the single hint slot however the routine ends, also when it is
// stopped during a wait: a lost decrement would silence the hints for the rest of the scene.
struct HintSlot {
  Ref<AI> ai;
  ~HintSlot() {
    if (AI* a = ai.get()) --a->corCount;
  }
};

}  // namespace

void AI::Start() {
  THIS = this;
  // The hints read the board of the level on the same object.
  context = gameObject()->GetComponent<BoardContext>();
}

void AI::OnDestroy() {
  if (THIS == this) THIS = nullptr;
}

void AI::StartSearch() {
  if (THIS) THIS->StartCoroutine(THIS->CheckPossibleCombines());
}

Square* AI::GetSquare(int row, int col) const {
  return context.get() ? context.get()->GetSquare(col, row, false) : nullptr;
}

void AI::CheckSquare(Square* square, int COLOR, bool moveThis) {
  if (!square) return;
  Item* it = square->item.get();
  if (!it || it->COLOR != COLOR) return;
  if (moveThis && square->type == SquareTypes::WIREBLOCK) return;
  nextMoveItems.push_back(it);
}

bool AI::FindMove(const BoardGeometry& board, HintMove& move, HintScratch& scratch) {
  const int cols = board.cols(), rows = board.rows();
  if (cols <= 0 || rows <= 0) return false;
  HintGrid& grid = scratch.grid;
  grid.Resize(cols, rows);
  scratch.items.assign(static_cast<size_t>(cols) * rows, nullptr);

  // Every piece carries the same sprite set; its length is the number of colours the search tries.
  int colors = -1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Square* sq = board.GetSquare(c, r, false);
      if (!sq) continue;
      HintCell& cell = grid.at(c, r);
      cell.exists = true;
      cell.wire = sq->type == SquareTypes::WIREBLOCK;
      cell.canGoInto = sq->CanGoInto();
      if (Item* it = sq->item.get()) {
        scratch.items[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = it;
        cell.hasPiece = true;
        cell.colour = it->COLOR;
        if (colors < 0) colors = static_cast<int>(it->items.size());
      }
    }
  HintFound found;
  if (!FindHint(grid, colors, found)) return false;
  move = HintMove{};
  for (int i = 0; i < 3; ++i) move.items[i] = scratch.items[static_cast<size_t>(found.cells[i])];
  move.moving = scratch.items[static_cast<size_t>(found.moving)];
  move.direction = Vector3(static_cast<float>(found.dx), static_cast<float>(found.dy), 0);
  move.color = found.colour;
  move.col = found.col;
  move.row = found.row;
  move.pattern = found.pattern;
  return true;
}

bool AI::FindMove(HintMove& move) const { return context.get() && FindMove(context->board(), move, scratch_); }

bool AI::FindMove(Item*& tipItemOut, Vector3& vDirectionOut) const {
  HintMove m;
  if (!FindMove(m)) return false;
  tipItemOut = m.moving;
  vDirectionOut = m.direction;
  return true;
}

Routine AI::CheckPossibleCombines() {
  Ref<AI> self(this);
  co_await WaitForSeconds(1.0);
  if (!self) co_return;
  allowShowTip = true;
  gotTip = false;
  co_await WaitUntil([this] { return context.get() && context.get()->gameStatus() == GameState::Playing; });
  if (!self) co_return;

  BoardContext* ctx = context.get();
  if (ctx && !ctx->DragBlocked() && ctx->gameStatus() == GameState::Playing) {
    HintMove m;
    const bool found = FindMove(ctx->board(), m, scratch_);
    nextMoveItems.clear();
    if (found) {
      for (Item* it : m.items) nextMoveItems.push_back(it);
      vDirection = m.direction;
      tipItem = m.moving;
      showTip(nextMoveItems);
      co_return;
    }
    vDirection = Vector3{};
    tipItem.reset();
  }
  ctx = context.get();
  if (ctx && !ctx->DragBlocked() && !gotTip) ctx->NoMatches();

  co_await WaitForEndOfFrame();
  if (!self) co_return;
  // Outside play nobody needs a hint; the return to play (after a reshuffle, a popup) starts a
  // fresh search, so going on here would only add a second search for every reshuffle.
  ctx = context.get();
  if (!ctx || ctx->gameStatus() != GameState::Playing) co_return;
  if (!ctx->DragBlocked()) {
    StartCoroutine(CheckPossibleCombines());
    co_return;
  }
  co_await SearchAfterBusyBoard();
}

Routine AI::SearchAfterBusyBoard() {
  // The board is busy: a swap, a boost at work or a settling. A kept move settles the board and
  // the settling starts the next search; a swap that slides back starts nothing, and without this
  // the hints would stay away until the player's next real move.
  Ref<AI> self(this);
  BoardContext* ctx = context.get();
  if (!ctx) co_return;
  const int32_t move = ctx->resolution().moveID;
  bool settled = false;
  co_await WaitWhile([this, &settled] {
    BoardContext* m = context.get();
    if (!m || m->gameStatus() != GameState::Playing) return false;
    settled = settled || m->resolving();
    return m->DragBlocked();
  });
  if (!self) co_return;
  ctx = context.get();
  if (!ctx || ctx->gameStatus() != GameState::Playing || settled || ctx->resolution().moveID != move) co_return;
  StartCoroutine(CheckPossibleCombines());
}

void AI::showTip(const std::vector<Ref<Item>>& items) { StartCoroutine(showTipCor(items)); }

Routine AI::showTipCor(std::vector<Ref<Item>> items) {
  gotTip = true;
  ++corCount;
  HintSlot slot{this};
  if (corCount > 1) co_return;  // a hint is already pending
  BoardContext* ctx = context.get();
  if (!ctx || (ctx->DragBlocked() && !allowShowTip)) co_return;
  tipID = ctx->resolution().moveID;
  co_await WaitForSeconds(1.0);

  // A move made meanwhile cancels: its settling starts a fresh search. Pulsing pieces while they
  // are being swapped would point at a move that may no longer be there, so a busy board skips
  // this pulse but keeps the hints going (a swap that slides back starts no search of its own).
  ctx = context.get();
  if (!ctx || ctx->resolution().moveID != tipID || ctx->gameStatus() != GameState::Playing) co_return;
  if (ctx->DragBlocked()) {
    StartCoroutine(CheckPossibleCombines());
    co_return;
  }
  for (const Ref<Item>& it : items)
    if (!it) co_return;
  for (const Ref<Item>& it : items) {
    Animator* a = it->anim ? it->anim : it->gameObject()->GetComponent<Animator>();
    if (a) a->SetTrigger("tip");
  }
  co_await NextFrame();
  if (!slot.ai) co_return;
  StartCoroutine(CheckPossibleCombines());
}

}  // namespace bg
