// Settling the board after a move: destroy the matched groups, let pieces fall and new ones drop
// in, repeat while lines remain; then spread a thriving block, test for a win or loss, praise a
// long chain and give the board back to the player. The phases are in level_settling.cpp.
#include <memory>

#include "engine/world.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "game/level/level_settling.h"

namespace bg {

Routine LevelManager::FallingDown() {
  // Tools and the headless harness ask whether a settling runs; the count must drop however
  // this routine ends, also when its board goes or the controller with it.
  struct Resolving {
    Ref<LevelManager> lm;
    explicit Resolving(LevelManager* m) : lm(m) { ++m->resolving_; }
    ~Resolving() {
      if (lm) --lm->resolving_;
    }
  } resolvingGuard(this);

  const auto run = std::make_shared<Settling>(*this);
  run->Begin();
  do {
    co_await WaitForSeconds(0.1);
    co_await run->DestroyMatched();
    run->DestroyQueued();
    co_await run->WaitForDestroyAnimations();
    co_await run->Fall();
    co_await run->Refill();
    co_await run->Slide();
  } while (run->AnotherPass());
  run->AfterStill();
}

Routine LevelManager::FindMatchDelay() {
  co_await WaitForSeconds(0.2);
  FindMatches();
}

void LevelManager::FindMatches() {
  // The settling belongs to the board it settles; without a board in play there is none.
  if (BoardSettling* settling = boardSettling_.get(); settling && settling->gameObject()->activeInHierarchy())
    settling->StartCoroutine(FallingDown());
}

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
  bool finished = true;
  gameObject()->world()->ForEachWithTag("Item", [&](GameObject* g) {
    const Item* it = g->GetComponent<Item>();
    finished = it && !(it->destroying && !it->animationFinished());
    return finished;
  });
  return finished;
}

bool LevelManager::IsAllItemsFallDown() const {
  if (gameStatus() == GameState::PreWinAnimations) return true;
  bool down = true;
  gameObject()->world()->ForEachWithTag("Item", [&](GameObject* g) {
    const Item* it = g->GetComponent<Item>();
    down = it && !it->falling;
    return down;
  });
  return down;
}

bool LevelManager::IsIngredientFalling() const {
  if (gameStatus() == GameState::PreWinAnimations) return true;
  for (Item* it : AllItemsInScene())
    if (it->falling && it->currentType == ItemsTypes::INGREDIENT) return true;
  return false;
}

void LevelManager::CheckIngredient() {
  for (Square* sq : board.GetBottomRow())
    if (Item* it = sq->item.get(); it && it->currentType == ItemsTypes::INGREDIENT)
      resolution.destroyAnyway.push_back(it);
}

void LevelManager::CheckItemsPositions() {
  for (Item* it : board.GetItems())
    if (it && it->square) it->transform().SetPosition(Item::RestPosition(it->square.get()));
}

void LevelManager::PauseHints() {
  if (AI::THIS) AI::THIS->allowShowTip = false;
}

void LevelManager::RestartHints() { AI::StartSearch(); }

}  // namespace bg
