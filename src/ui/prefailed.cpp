/*
 * On each enabling, copies the continue price from the level controller, writes it on the button,
 * chooses the button's picture by limit type and updates the score mark. The children are looked
 * up by path, and one that is absent is skipped.
 */
#include "ui/prefailed.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"

namespace bg {

void PreFailed::OnEnable() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  FailedCost = lm->flow.FailedCost;
  if (GameObject* price = gameObject()->Find("Buy/Price"))
    if (auto* t = price->GetComponent<Text>()) t->text = std::to_string(FailedCost);
  GameObject* buy = gameObject()->Find("Buy");
  // An image set by the scene wins; one found here is kept for later openings.
  if (!buyButton && buy) buyButton = buy->GetComponent<UIImage>();
  const SpritePtr& picture = buyButtons[lm->level.limitType == LIMIT::MOVES ? 0 : 1];
  if (buyButton && picture) buyButton->sprite = picture;
  if (buy && !lm->boosts.enableInApps) buy->SetActive(false);
  SetTargets();
}

void PreFailed::SetTargets() {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (GameObject* mark = gameObject()->Find("Banner/Targets/TargetCheck2"))
    mark->SetActive(LevelManager::Score >= lm->level.star1);
}

}  // namespace bg
