#include "ui/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"

namespace bg {
namespace {

constexpr int kLessonLevel = 1;

bool OnLessonLevel() { return LevelManager::THIS && LevelManager::THIS->flow.currentLevel == kLessonLevel; }

void SetOrder(Component* c, int order) {
  if (!c) return;
  if (auto* sr = c->GetComponent<SpriteRenderer>()) sr->sortingOrder = order;
}

// The hint's move on the board in play: every piece still there, the moving one too. (A board
// being replaced keeps its pieces to the end of the frame, and the search names none before play.)
bool HintReady() {
  const AI* ai = AI::THIS;
  const LevelManager* lm = LevelManager::THIS;
  if (!ai || !lm || lm->gameStatus() != GameState::Playing || !ai->tipItem || ai->GetCombine().empty()) return false;
  return std::all_of(ai->GetCombine().begin(), ai->GetCombine().end(), [](const Ref<Item>& it) { return bool(it); });
}

}  // namespace

void TutorialManager::OnEnable() {
  LevelManager::OnLevelLoaded.Subscribe([this] { CheckNewTarget(); }, this);
  LevelManager::OnStartPlay.Subscribe([this] { DisableTutorial(); }, this);
}

void TutorialManager::OnDisable() {
  LevelManager::OnLevelLoaded.UnsubscribeOwner(this);
  LevelManager::OnStartPlay.UnsubscribeOwner(this);
}

void TutorialManager::CheckNewTarget() {
  if (!OnLessonLevel() || showed) return;
  StopCoroutine(waiting_);
  waiting_ = StartCoroutine(WaitForCombine());
}

Routine TutorialManager::WaitForCombine() {
  // A player who leaves level 1 before the move is found gets no lesson from another level's board.
  co_await WaitUntil([] { return !OnLessonLevel() || HintReady(); });
  if (!OnLessonLevel()) co_return;
  items = AI::THIS->GetCombine();
  if (items.empty()) co_return;
  sortFrom_ = items.front()->transform().position();
  std::stable_sort(items.begin(), items.end(),
                   [this](const Ref<Item>& a, const Ref<Item>& b) { return a && b && SortByDistance(*a, *b) < 0; });
  if (OnLessonLevel() && !showed) ShowStarsTutorial();
}

int TutorialManager::SortByDistance(const Item& item1, const Item& item2) const {
  const float d1 = (item1.transform().position() - sortFrom_).magnitude();
  const float d2 = (item2.transform().position() - sortFrom_).magnitude();
  if (d1 > d2) return -1;
  if (d1 < d2) return 1;
  return 0;
}

void TutorialManager::ShowStarsTutorial() {
  if (tutorial) tutorial->SetActive(true);
  ChangeLayerNum(kLiftedCellOrder);
}

void TutorialManager::DisableTutorial() {
  if (showed || !OnLessonLevel()) return;
  ChangeLayerNum(0);
  if (tutorial) tutorial->SetActive(false);
  showed = true;
}

void TutorialManager::ChangeLayerNum(int num) {
  for (const Ref<Item>& it : items) {
    if (!it) continue;
    SetOrder(it->square.get(), num);
    SetOrder(it.get(), num + 2);
  }
}

std::vector<Vector3> TutorialManager::GetItemsPositions() const {
  std::vector<Vector3> out;
  for (const Ref<Item>& it : items)
    if (it) out.push_back(it->transform().position());
  return out;
}

// ---- the hand

void HandTutorial::OnEnable() { PrepareAnimateHand(); }

void HandTutorial::PrepareAnimateHand() {
  StopCoroutine(anim_);
  anim_ = StartCoroutine(AnimateHand());
}

// Each glide starts over from where the hint's piece stands then, so the hand keeps to the piece.
Routine HandTutorial::AnimateHand() {
  for (;;) {
    if (tutorialManager && tutorialManager->showed) co_return;  // the lesson is over
    const AI* ai = AI::THIS;
    const Item* moving = ai ? ai->tipItem.get() : nullptr;
    if (!moving) co_return;
    start_ = moving->transform().position();
    // The finger ends where the piece would go: the neighbouring cell in the hint's direction (up
    // is toward row - 1), or a unit away where there is no cell to point at.
    const Vector3 dir = ai->vDirection;
    end_ = start_ + dir;
    if (const LevelManager* lm = LevelManager::THIS; lm && moving->square) {
      const int col = moving->square->col + static_cast<int>(std::lround(dir.x));
      const int row = moving->square->row - static_cast<int>(std::lround(dir.y));
      if (const Square* to = lm->GetSquare(col, row, false)) end_ = to->transform().position();
    }
    start_.z = end_.z = transform().position().z;
    transform().SetPosition(start_);
    const float distance = std::max(0.001f, (end_ - start_).magnitude());
    const float began = Time::time();
    for (float fraction = 0; fraction < 1;) {
      co_await WaitForFixedUpdate();
      fraction = std::min(1.0f, (Time::time() - began) * speed / distance);
      transform().SetPosition(start_ + (end_ - start_) * fraction);
    }
    co_await WaitForFixedUpdate();
  }
}

}  // namespace bg
