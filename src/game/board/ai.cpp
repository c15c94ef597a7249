// The hint search. One scan over a snapshot of the board finds the first move in the order the
// player has always been shown (lowest colour, then leftmost column, top row, pattern order); the
// routines around it time the hint and ask for a reshuffle when the board has no move left.
#include "game/board/ai.h"

#include <climits>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {

AI* AI::THIS = nullptr;

namespace {

const Vector3 kUp(0, 1, 0);
const Vector3 kDown(0, -1, 0);
const Vector3 kLeft(-1, 0, 0);
const Vector3 kRight(1, 0, 0);

// The moving piece travels into the target cell T, where it completes a line with two pieces
// already standing in line with T. Offsets are (column, row) from T; row + 1 is below.
struct LinePattern {
  int mc, mr;  // the moving piece
  int ac, ar;  // the line piece next to T
  int bc, br;  // the line piece beyond it
  const Vector3* direction;
};

constexpr int kPatterns = 12;
const LinePattern kLinePatterns[kPatterns] = {
    {0, +1, -1, 0, -2, 0, &kUp},    {0, -1, -1, 0, -2, 0, &kDown},  {0, +1, +1, 0, +2, 0, &kUp},
    {0, -1, +1, 0, +2, 0, &kDown},  {+1, 0, 0, -1, 0, -2, &kLeft},  {+1, 0, 0, +1, 0, +2, &kLeft},
    {-1, 0, 0, -1, 0, -2, &kRight}, {-1, 0, 0, +1, 0, +2, &kRight}, {-1, 0, +1, 0, +2, 0, &kRight},
    {+1, 0, -1, 0, -2, 0, &kLeft},  {0, -1, 0, +1, 0, +2, &kDown},  {0, +1, 0, -1, 0, -2, &kUp},
};
constexpr int kMiddleFill = kPatterns + 1;

// Ends a hint routine's claim on the single hint slot however the routine ends, also when it is
// stopped during a wait: a lost decrement would silence the hints for the rest of the scene.
struct HintSlot {
  Ref<AI> ai;
  ~HintSlot() {
    if (AI* a = ai.get()) --a->corCount;
  }
};

}  // namespace

void AI::Start() { THIS = this; }

void AI::OnDestroy() {
  if (THIS == this) THIS = nullptr;
}

void AI::StartSearch() {
  if (THIS) THIS->StartCoroutine(THIS->CheckPossibleCombines());
}

Square* AI::GetSquare(int row, int col) const {
  return LevelManager::THIS ? LevelManager::THIS->GetSquare(col, row, false) : nullptr;
}

void AI::CheckSquare(Square* square, int COLOR, bool moveThis) {
  if (!square) return;
  Item* it = square->item.get();
  if (!it || it->COLOR != COLOR) return;
  if (moveThis && square->type == SquareTypes::WIREBLOCK) return;
  nextMoveItems.push_back(it);
}

bool AI::FindMove(const LevelManager& lm, HintMove& move, HintScratch& scratch) {
  const int cols = lm.maxCols, rows = lm.maxRows;
  if (cols <= 0 || rows <= 0) return false;
  scratch.cells.resize(static_cast<size_t>(cols) * rows);
  using Cell = HintScratch::Cell;
  Cell* cells = scratch.cells.data();

  // Every piece carries the same sprite set; its length is the number of colours the search tries.
  int colors = -1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Cell& cell = cells[r * cols + c];
      cell = Cell{};
      const Square* sq = lm.GetSquare(c, r, false);
      if (!sq) continue;
      cell.exists = true;
      cell.wire = sq->type == SquareTypes::WIREBLOCK;
      cell.canGoInto = sq->CanGoInto();
      if (Item* it = sq->item.get()) {
        cell.item = it;
        cell.color = it->COLOR;
        if (colors < 0) colors = static_cast<int>(it->items.size());
      }
    }
  if (colors <= 0) return false;

  auto at = [&](int c, int r) -> const Cell& { return cells[r * cols + c]; };
  auto inside = [&](int c, int r) { return c >= 0 && r >= 0 && c < cols && r < rows; };
  auto candidate = [&](int color) { return color >= 0 && color < colors; };

  // Colour is the outermost order, so a single pass suffices: keep the first hit of the lowest
  // colour seen, and stop once colour 0 has one.
  int best = INT_MAX;
  for (int c = 0; c < cols && best > 0; ++c)
    for (int r = 0; r < rows && best > 0; ++r) {
      const Cell& t = at(c, r);
      // Every pattern needs T to give its piece away and take the moving one.
      if (!t.exists || t.wire || !t.item || !t.canGoInto) continue;

      for (int p = 0; p < kPatterns; ++p) {
        const LinePattern& lp = kLinePatterns[p];
        if (!inside(c + lp.mc, r + lp.mr) || !inside(c + lp.ac, r + lp.ar) || !inside(c + lp.bc, r + lp.br)) continue;
        const Cell& m = at(c + lp.mc, r + lp.mr);
        const int color = m.color;
        if (!candidate(color) || color >= best || m.wire) continue;
        if (at(c + lp.ac, r + lp.ar).color != color || at(c + lp.bc, r + lp.br).color != color) continue;
        best = color;
        move = HintMove{};
        move.items[0] = m.item;
        move.items[1] = at(c + lp.ac, r + lp.ar).item;
        move.items[2] = at(c + lp.bc, r + lp.br).item;
        move.moving = m.item;
        move.direction = *lp.direction;
        move.color = color;
        move.col = c;
        move.row = r;
        move.pattern = p + 1;
      }

      // Middle fill: the moving piece completes a line across T, with T in its middle. The
      // neighbours are taken below, above, left, right; only one colour can hold three of them.
      static const Cell kNoCell{};
      const Cell& below = r + 1 < rows ? at(c, r + 1) : kNoCell;
      const Cell& above = r > 0 ? at(c, r - 1) : kNoCell;
      const Cell& left = c > 0 ? at(c - 1, r) : kNoCell;
      const Cell& right = c + 1 < cols ? at(c + 1, r) : kNoCell;
      int color = -1;
      for (const Cell* n : {&below, &above, &left}) {
        if (!candidate(n->color) || n->color >= best) continue;
        const int same = (below.color == n->color) + (above.color == n->color) + (left.color == n->color) +
                         (right.color == n->color);
        if (same >= 3) {
          color = n->color;
          break;
        }
      }
      if (color < 0) continue;
      const bool b = below.color == color, a = above.color == color, l = left.color == color, rt = right.color == color;
      const Cell* list[3] = {nullptr, nullptr, nullptr};
      const Cell* mover = nullptr;
      Vector3 dir{};
      auto take = [&](const Cell& first, const Cell& second, const Cell& third, const Cell& moving, const Vector3& d) {
        list[0] = &first, list[1] = &second, list[2] = &third, mover = &moving, dir = d;
      };
      // A vertical pair around T and a side neighbour moving in, or a side pair and a vertical
      // neighbour. When all four neighbours hold the colour, any uncaged one completes a line;
      // a board like that has a move and must not be reshuffled.
      if (b && a) {
        if (l && !left.wire)
          take(below, above, left, left, kRight);
        else if (rt && !right.wire)
          take(below, above, right, right, kLeft);
      }
      if (!mover && l && rt) {
        if (b && !below.wire)
          take(below, left, right, below, kUp);
        else if (a && !above.wire)
          take(above, left, right, above, kDown);
      }
      if (!mover) continue;
      best = color;
      move = HintMove{};
      for (int i = 0; i < 3; ++i) move.items[i] = list[i]->item;
      move.moving = mover->item;
      move.direction = dir;
      move.color = color;
      move.col = c;
      move.row = r;
      move.pattern = kMiddleFill;
    }
  return best != INT_MAX;
}

bool AI::FindMove(HintMove& move) const { return LevelManager::THIS && FindMove(*LevelManager::THIS, move, scratch_); }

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
  co_await WaitUntil([] { return LevelManager::THIS && LevelManager::THIS->gameStatus() == GameState::Playing; });
  if (!self) co_return;

  LevelManager* lm = LevelManager::THIS;
  if (lm && !lm->DragBlocked() && lm->gameStatus() == GameState::Playing) {
    HintMove m;
    const bool found = FindMove(*lm, m, scratch_);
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
  lm = LevelManager::THIS;
  if (lm && !lm->DragBlocked() && !gotTip) lm->NoMatches();

  co_await WaitForEndOfFrame();
  if (!self) co_return;
  // Outside play nobody needs a hint; the return to play (after a reshuffle, a popup) starts a
  // fresh search, so going on here would only add a second search for every reshuffle.
  lm = LevelManager::THIS;
  if (!lm || lm->gameStatus() != GameState::Playing) co_return;
  if (!lm->DragBlocked()) {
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
  LevelManager* lm = LevelManager::THIS;
  if (!lm) co_return;
  const int32_t move = lm->moveID;
  bool settled = false;
  co_await WaitWhile([&settled] {
    LevelManager* m = LevelManager::THIS;
    if (!m || m->gameStatus() != GameState::Playing) return false;
    settled = settled || m->resolving();
    return m->DragBlocked();
  });
  if (!self) co_return;
  lm = LevelManager::THIS;
  if (!lm || lm->gameStatus() != GameState::Playing || settled || lm->moveID != move) co_return;
  StartCoroutine(CheckPossibleCombines());
}

void AI::showTip(const std::vector<Ref<Item>>& items) { StartCoroutine(showTipCor(items)); }

Routine AI::showTipCor(std::vector<Ref<Item>> items) {
  gotTip = true;
  ++corCount;
  HintSlot slot{this};
  if (corCount > 1) co_return;  // a hint is already pending
  LevelManager* lm = LevelManager::THIS;
  if (!lm || (lm->DragBlocked() && !allowShowTip)) co_return;
  tipID = lm->moveID;
  co_await WaitForSeconds(1.0);

  // A move made meanwhile cancels: its settling starts a fresh search. Pulsing pieces while they
  // are being swapped would point at a move that may no longer be there, so a busy board skips
  // this pulse but keeps the hints going (a swap that slides back starts no search of its own).
  lm = LevelManager::THIS;
  if (!lm || lm->moveID != tipID || lm->gameStatus() != GameState::Playing) co_return;
  if (lm->DragBlocked()) {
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
