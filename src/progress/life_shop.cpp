/*
 * Whenever the shop is enabled, writes the refill cost on its buy button and shows that button
 * unless a PlayedLevel says in-app purchases are off.
 */
#include "progress/life_shop.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "progress/played_level.h"

namespace bg {

void LifeShop::OnEnable() {
  if (GameObject* price = gameObject()->Find("Image/BuyLife/Price"))
    if (auto* t = price->GetComponent<Text>()) t->text = std::to_string(CostIfRefill);
  const PlayedLevel* lm = PlayedLevel::Get();
  if (GameObject* buy = gameObject()->Find("Image/BuyLife")) buy->SetActive(!lm || lm->enableInApps());
}

}  // namespace bg
