// Settling the board after a move: destroy the matched groups, let pieces fall and new ones drop
// in, repeat while lines remain; then spread a thriving block, test for a win or loss, praise a
// long chain and give the board back to the player.
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "platform/random.h"

namespace bg {
namespace {

constexpr int kGravitySweeps = 20;
// Passes in a row that find a line yet destroy, move and slide nothing: the match scan and the
// combine builder disagree, and the board would never be handed back.
constexpr int kMaxIdlePasses = 10;

}  // namespace

Routine LevelManager::FallingDown() {
  // Tools and the headless harness ask whether a settling runs; the count must drop however
  // this routine ends, also when it is stopped with the controller.
  struct Resolving {
    Ref<LevelManager> lm;
    explicit Resolving(LevelManager* m) : lm(m) { ++m->resolving_; }
    ~Resolving() {
      if (lm) --lm->resolving_;
    }
  } resolvingGuard(this);

  // The board this settling works on. Leaving the level (or opening another) while it runs
  // destroys that board; the settling then ends at its next wake-up instead of carrying on with
  // the next level's board: refilling it, spreading its thriving blocks, unblocking its input.
  // A cell stands for its board; a new board replaces the cells in the array before the old
  // ones are gone at the end of the frame, so the cell must be both alive and still in place.
  size_t anchor = 0;
  while (anchor < squaresArray.size() && !squaresArray[anchor]) ++anchor;
  const Ref<Square> board = anchor < squaresArray.size() ? squaresArray[anchor] : Ref<Square>();
  const bool hadBoard = static_cast<bool>(board);
  auto boardGone = [&] {
    return hadBoard && (!board || anchor >= squaresArray.size() || squaresArray[anchor] != board);
  };

  bool nearEmptySquareDetected = false;
  int combo = 0;
  int idlePasses = 0;
  PauseHints();
  for (Item* it : GetItems()) {
    if (!it || !it->anim) continue;
    it->anim->StopPlayback();
    // Cutting a piece's entry short must not leave it waiting for an "appeared" that never comes.
    if (!it->appeared) it->SetAppeared();
  }

  for (;;) {
    co_await WaitForSeconds(0.1);
    if (boardGone()) co_return;

    combinedItems.clear();
    for (auto& group : combineManager->GetCombine()) {
      std::vector<Ref<Item>> refs(group.begin(), group.end());
      combinedItems.push_back(std::move(refs));
    }
    if (!combinedItems.empty()) ++combo;
    bool destroyedAny = false;

    // Chain reactions may add groups or clear the list while we wait; walk a copy.
    const auto groups = combinedItems;
    for (const auto& group : groups)
      for (const Ref<Item>& ref : group) {
        if (!ref) continue;
        if (ref->currentType != ItemsTypes::NONE) {
          co_await WaitForSeconds(0.1);
          if (boardGone()) co_return;
          if (!ref) continue;
        }
        ref->DestroyItem(true, "", false);
        destroyedAny = true;
      }

    // Pieces queued while this batch is destroyed wait for the next pass instead of being lost.
    std::vector<Ref<Item>> queued;
    queued.swap(destroyAnyway);
    for (const Ref<Item>& ref : queued)
      if (ref) {
        ref->DestroyItem(true, "", true);
        destroyedAny = true;
      }

    if (lastDraggedItem) {
      if (lastDraggedItem->nextType != ItemsTypes::NONE) {
        co_await WaitForSeconds(0.5);
        if (boardGone()) co_return;
      }
      lastDraggedItem.reset();
    }

    while (!IsAllDestoyFinished()) {
      co_await WaitForSeconds(0.1);
      if (boardGone()) co_return;
    }

    bool fellAny = false;
    for (int sweep = 0; sweep < kGravitySweeps; ++sweep)
      for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row)
          if (Square* sq = GetSquare(col, row, false)) {
            Item* before = sq->item.get();
            sq->FallOut();
            fellAny |= before && !sq->item;
          }

    if (!nearEmptySquareDetected) {
      co_await WaitForSeconds(0.2);
      if (boardGone()) co_return;
    }

    CheckIngredient();
    for (int col = 0; col < maxCols; ++col)
      for (int row = maxRows - 1; row >= 0; --row) {
        Square* sq = GetSquare(col, row, false);
        if (sq && !sq->IsNone() && sq->item) sq->item->StartFalling();
      }

    co_await WaitForSeconds(0.2);
    if (boardGone()) co_return;

    GenerateNewItems(true);
    StartCoroutine(RegenMatches(true));
    co_await WaitForSeconds(0.1);
    if (boardGone()) co_return;

    while (!IsAllItemsFallDown()) {
      co_await WaitForSeconds(0.1);
      if (boardGone()) co_return;
    }

    nearEmptySquareDetected = false;
    for (int col = 0; col < maxCols; ++col)
      for (int row = maxRows - 1; row >= 0; --row) {
        Square* sq = GetSquare(col, row, false);
        if (sq && !sq->IsNone() && sq->item && sq->item->GetNearEmptySquares()) nearEmptySquareDetected = true;
      }

    while (!IsAllItemsFallDown()) {
      co_await WaitForSeconds(0.1);
      if (boardGone()) co_return;
    }

    if (!destroyAnyway.empty()) nearEmptySquareDetected = true;
    const bool linesLeft = !GetMatches(FindSeparating::NONE, 3).empty();
    if (!linesLeft && !nearEmptySquareDetected) break;
    if (linesLeft && !destroyedAny && !fellAny && !nearEmptySquareDetected) {
      if (++idlePasses >= kMaxIdlePasses) {
        Debug::LogError("settling stopped: a line is on the board but no combine destroys it");
        break;
      }
    } else {
      idlePasses = 0;
    }
  }

  // A piece whose cell belongs to another piece is a leftover of an interrupted move.
  for (Item* it : GetItems())
    if (it && (!it->square || it->square->item != it)) DestroyImmediate(it->gameObject());

  if (!thrivingBlockDestroyed) {
    bool spread = false;
    for (int col = 0; col < maxCols && !spread; ++col)
      for (int row = maxRows - 1; row >= 0 && !spread; --row) {
        Square* sq = GetSquare(col, row, false);
        if (!sq || sq->type != SquareTypes::THRIVING) continue;
        for (Square* n : sq->GetAllNeghbors()) {
          if (!n->CanGoInto() || n->type != SquareTypes::EMPTY || !n->item) continue;
          if (n->item->currentType != ItemsTypes::NONE) continue;
          CreateObstacles(n->col, n->row, n->gameObject(), SquareTypes::THRIVING);
          spread = true;
          break;
        }
      }
  }
  thrivingBlockDestroyed = false;

  if (gameStatus() == GameState::Playing && !ingredientFly) CheckWinLose();

  if (combo >= 3 && gameStatus() == GameState::Playing) {
    std::vector<GameObject*> words;
    for (auto& w : gratzWords)
      if (w) words.push_back(w.get());
    if (!words.empty()) words[Random::Range(0, static_cast<int>(words.size()))]->SetActive(true);
    combo = 0;
  }

  CheckItemsPositions();
  DragBlocked(false);

  if (gameStatus() == GameState::Playing) RestartHints();
}

Routine LevelManager::FindMatchDelay() {
  co_await WaitForSeconds(0.2);
  StartCoroutine(FallingDown());
}

void LevelManager::FindMatches() { StartCoroutine(FallingDown()); }

void LevelManager::DestroyItems(bool withoutEffects) {
  for (Item* it : AllItemsInScene()) {
    if (it->currentType != ItemsTypes::NONE) continue;
    if (withoutEffects)
      it->SmoothDestroy();
    else
      it->DestroyItem(false, "", false);
  }
}

bool LevelManager::IsAllDestoyFinished() const {
  for (GameObject* g : gameObject()->world()->FindGameObjectsWithTag("Item")) {
    const Item* it = g->GetComponent<Item>();
    if (!it) return false;
    if (it->destroying && !it->animationFinished) return false;
  }
  return true;
}

bool LevelManager::IsAllItemsFallDown() const {
  if (gameStatus() == GameState::PreWinAnimations) return true;
  for (GameObject* g : gameObject()->world()->FindGameObjectsWithTag("Item")) {
    const Item* it = g->GetComponent<Item>();
    if (!it || it->falling) return false;
  }
  return true;
}

bool LevelManager::IsIngredientFalling() const {
  if (gameStatus() == GameState::PreWinAnimations) return true;
  for (Item* it : AllItemsInScene())
    if (it->falling && it->currentType == ItemsTypes::INGREDIENT) return true;
  return false;
}

void LevelManager::CheckIngredient() {
  for (Square* sq : GetBottomRow())
    if (Item* it = sq->item.get(); it && it->currentType == ItemsTypes::INGREDIENT) destroyAnyway.push_back(it);
}

void LevelManager::CheckItemsPositions() {
  for (Item* it : GetItems())
    if (it && it->square) it->transform().SetPosition(Item::RestPosition(it->square.get()));
}

void LevelManager::PauseHints() {
  if (AI::THIS) AI::THIS->allowShowTip = false;
}

void LevelManager::RestartHints() { AI::StartSearch(); }

}  // namespace bg
