// The phases of a settling, in the order a pass runs them; all waits are seconds of game time.
#include "game/level/level_settling.h"

#include <vector>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "platform/random.h"

namespace bg {
namespace {

constexpr int kGravitySweeps = 20;
// Passes in a row that find a line yet destroy, move and slide nothing: the match scan and the
// combine builder disagree, and the board would never be handed back.
constexpr int kMaxIdlePasses = 10;
constexpr int kPraisedCombo = 3;

}  // namespace

template <typename Visit>
void Settling::EachPieceBottomUp(Visit visit) {
  // Looked up cell by cell as the walk goes: a piece moved by the visit is seen where it lands.
  for (int col = 0; col < lm_.level.maxCols; ++col)
    for (int row = lm_.level.maxRows - 1; row >= 0; --row) {
      Square* sq = lm_.GetSquare(col, row, false);
      if (sq && !sq->IsNone() && sq->item) visit(sq->item.get());
    }
}

void Settling::Begin() {
  scoreAtStart_ = LevelManager::Score;
  fromMove_ = static_cast<bool>(lm_.resolution.lastDraggedItem);
  if (fromMove_) moveAt_ = lm_.resolution.lastDraggedItem->transform().position();
  lm_.PauseHints();
  for (Item* it : lm_.board.GetItems()) {
    if (!it || !it->anim) continue;
    it->anim->StopPlayback();
    // Cutting a piece's entry short must not leave it waiting for an "appeared" that never comes.
    if (!it->appeared()) it->SetAppeared();
  }
}

Routine Settling::DestroyMatched() {
  lm_.resolution.combinedItems_.clear();
  for (auto& group : lm_.resolution.combineManager()->GetCombine())
    lm_.resolution.combinedItems_.emplace_back(group.begin(), group.end());
  if (!lm_.resolution.combinedItems_.empty()) ++combo_;
  destroyedAny_ = false;

  // Chain reactions may add groups or clear the list while we wait; walk a copy.
  const auto groups = lm_.resolution.combinedItems_;
  for (const auto& group : groups)
    for (const Ref<Item>& ref : group) {
      if (!ref) continue;
      if (ref->currentType != ItemsTypes::NONE) {
        co_await WaitForSeconds(0.1);
        if (!ref) continue;
      }
      ref->DestroyItem(true, "", false);
      destroyedAny_ = true;
    }
}

void Settling::DestroyQueued() {
  // Pieces queued while this batch is destroyed wait for the next pass instead of being lost.
  std::vector<Ref<Item>> queued;
  queued.swap(lm_.resolution.destroyAnyway);
  for (const Ref<Item>& ref : queued)
    if (ref) {
      ref->DestroyItem(true, "", true);
      destroyedAny_ = true;
    }
}

Routine Settling::WaitForDestroyAnimations() {
  if (lm_.resolution.lastDraggedItem) {
    if (lm_.resolution.lastDraggedItem->nextType != ItemsTypes::NONE) co_await WaitForSeconds(0.5);
    lm_.resolution.lastDraggedItem.reset();
  }
  while (!lm_.IsAllDestoyFinished()) co_await WaitForSeconds(0.1);
}

Routine Settling::Fall() {
  fellAny_ = false;
  // A sweep that moves nothing leaves the board as it found it, so every later sweep would too.
  for (int sweep = 0; sweep < kGravitySweeps; ++sweep) {
    bool moved = false;
    for (int col = 0; col < lm_.level.maxCols; ++col)
      for (int row = lm_.level.maxRows - 1; row >= 0; --row)
        if (Square* sq = lm_.GetSquare(col, row, false)) {
          const Item* before = sq->item.get();
          sq->FallOut();
          moved |= before && !sq->item;
        }
    fellAny_ |= moved;
    if (!moved) break;
  }

  // After a slide the pieces are under way already.
  if (!nearEmptySquareDetected_) co_await WaitForSeconds(0.2);

  lm_.CheckIngredient();
  EachPieceBottomUp([](Item* it) { it->StartFalling(); });
  co_await WaitForSeconds(0.2);
}

Routine Settling::Refill() {
  lm_.GenerateNewItems(true);
  lm_.StartCoroutine(lm_.RegenMatches(true));
  co_await WaitForSeconds(0.1);
  while (!lm_.IsAllItemsFallDown()) co_await WaitForSeconds(0.1);
}

Routine Settling::Slide() {
  nearEmptySquareDetected_ = false;
  EachPieceBottomUp([this](Item* it) {
    if (it->GetNearEmptySquares()) nearEmptySquareDetected_ = true;
  });
  while (!lm_.IsAllItemsFallDown()) co_await WaitForSeconds(0.1);
}

bool Settling::AnotherPass() {
  // A queued piece leaves in a pass of its own, even when no line is left.
  if (!lm_.resolution.destroyAnyway.empty()) nearEmptySquareDetected_ = true;
  const bool linesLeft = !lm_.GetMatches(FindSeparating::NONE, 3).empty();
  if (!linesLeft && !nearEmptySquareDetected_) return false;
  if (!linesLeft || destroyedAny_ || fellAny_ || nearEmptySquareDetected_) {
    idlePasses_ = 0;
    return true;
  }
  if (++idlePasses_ < kMaxIdlePasses) return true;
  Debug::LogError("settling stopped: a line is on the board but no combine destroys it");
  return false;
}

void Settling::AfterStill() {
  RemoveStrayPieces();
  if (!lm_.resolution.thrivingBlockDestroyed) SpreadThriving();
  lm_.resolution.thrivingBlockDestroyed = false;

  const bool playing = lm_.gameStatus() == GameState::Playing;
  if (playing && fromMove_) lm_.ShowMoveScore(LevelManager::Score - scoreAtStart_, moveAt_);
  if (playing && !lm_.goals.ingredientFly()) lm_.CheckWinLose();
  PraiseLongChain();

  lm_.CheckItemsPositions();
  lm_.DragBlocked(false);
  if (lm_.gameStatus() == GameState::Playing) lm_.RestartHints();
}

void Settling::RemoveStrayPieces() {
  // A piece whose cell belongs to another piece is a leftover of an interrupted move.
  for (Item* it : lm_.board.GetItems())
    if (it && (!it->square || it->square->item != it)) DestroyImmediate(it->gameObject());
}

void Settling::SpreadThriving() {
  // One cell per settling: the first thriving block with an ordinary piece beside it overgrows it.
  for (int col = 0; col < lm_.level.maxCols; ++col)
    for (int row = lm_.level.maxRows - 1; row >= 0; --row) {
      Square* sq = lm_.GetSquare(col, row, false);
      if (!sq || sq->type != SquareTypes::THRIVING) continue;
      for (Square* n : sq->GetAllNeghbors()) {
        if (!n->CanGoInto() || n->type != SquareTypes::EMPTY || !n->item) continue;
        if (n->item->currentType != ItemsTypes::NONE) continue;
        lm_.CreateObstacles(n->col, n->row, n->gameObject(), SquareTypes::THRIVING);
        return;
      }
    }
}

void Settling::PraiseLongChain() {
  if (combo_ < kPraisedCombo || lm_.gameStatus() != GameState::Playing) return;
  std::vector<GameObject*> words;
  for (auto& w : lm_.resolution.gratzWords)
    if (w) words.push_back(w.get());
  if (!words.empty()) words[Random::Range(0, static_cast<int>(words.size()))]->SetActive(true);
  combo_ = 0;
}

}  // namespace bg
