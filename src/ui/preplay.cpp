#include "ui/preplay.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"

namespace bg {
namespace {

void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void SetX(GameObject* g, float x) {
  if (g) g->transform().localPosition.x = x;
}

void SetPicture(GameObject* g, const LevelManager& lm, int index) {
  if (!g) return;
  auto* im = g->GetComponent<UIImage>();
  if (!im) return;
  if (index >= 0 && index < static_cast<int>(lm.ingrediendSprites.size())) im->sprite = lm.ingrediendSprites[index];
}

GameObject* ChildOr(const Ref<GameObject>& set, const Component& owner, const char* name) {
  if (set) return set.get();
  return owner.gameObject()->Find(name);
}

}  // namespace

void MergeEqualGoalSlots(LevelManager& lm) {
  auto& n = lm.ingrCountTarget;
  if (n[0] <= 0 || n[1] <= 0) return;
  if (lm.target == Target::COLLECT && lm.collectItems[0] == lm.collectItems[1]) {
    n[0] += n[1];
    n[1] = 0;
    lm.collectItems[1] = CollectItems::None;
  } else if (lm.target == Target::INGREDIENT && lm.ingrTarget[0] == lm.ingrTarget[1]) {
    n[0] += n[1];
    n[1] = 0;
    lm.ingrTarget[1] = Ingredients::None;
  }
}

void PrePlay::OnEnable() {
  if (LevelManager::THIS) InitTargets();
}

void PrePlay::InitTargets() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  GameObject* ingr = ChildOr(ingrObject, *this, "ingrObject");
  GameObject* blocks = ChildOr(blocksObject, *this, "blocksObject");
  GameObject* score = ChildOr(scoreTargetObject, *this, "scoreTargetObject");
  GameObject* ingr1 = ingr ? ingr->Find("Ingr1") : nullptr;
  GameObject* ingr2 = ingr ? ingr->Find("Ingr2") : nullptr;

  Show(ingr, false);
  Show(blocks, false);
  Show(score, false);
  Show(ingr1, true);
  Show(ingr2, true);
  SetX(ingr1, kIngr1X);
  SetX(ingr2, kIngr2X);

  const auto& n = lm->ingrCountTarget;
  if (n[0] == 0 && n[1] == 0) {
    Show(ingr, false);
  } else {
    Show(blocks, false);
    Show(ingr, true);
    MergeEqualGoalSlots(*lm);
    if (lm->target == Target::INGREDIENT) {
      SetPicture(ingr1, *lm, static_cast<int>(lm->ingrTarget[0]));
      SetPicture(ingr2, *lm, static_cast<int>(lm->ingrTarget[1]));
    } else if (lm->target == Target::COLLECT) {
      SetPicture(ingr1, *lm, static_cast<int>(lm->collectItems[0]) + 2);
      SetPicture(ingr2, *lm, static_cast<int>(lm->collectItems[1]) + 2);
    }
    if (n[0] <= 0 && n[1] > 0) {
      Show(ingr1, false);
      SetX(ingr2, 0);
    } else if (n[0] > 0 && n[1] <= 0) {
      Show(ingr2, false);
      SetX(ingr1, 0);
    }
  }

  if (lm->TargetBlocks() > 0) {
    Show(blocks, true);
  } else if (n[0] == 0 && n[1] == 0) {
    Show(ingr, false);
    Show(blocks, false);
    Show(score, true);
  }
}

}  // namespace bg
