/*
 * Fills the boost window from one catalogue entry and turns a pressed pack button into a purchase
 * request. SetBoost stores the kind that BuyBoost later works from, so it has to run first. Both
 * find the entry through product(), and the PopupWindow on the same object receives the price and
 * count.
 */
#include "progress/boost_shop.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "progress/popup_window.h"

namespace bg {

// The list is indexed by the enum's value, and the entry's own type is then compared, so a list
// that is out of order or too short gives null instead of another boost's prices.
const BoostProduct* BoostShop::product() const {
  const size_t t = static_cast<size_t>(boostType);
  if (boostType == BoostType::None || t >= boostProducts.size() || boostProducts[t].type != boostType) return nullptr;
  return &boostProducts[t];
}

// Exactly one character may follow the prefix: "BuyBoost2" gives 1, while "BuyBoost4" and
// "BuyBoost12" give -1.
int BoostShop::PackOf(const GameObject* button) {
  if (!button) return -1;
  const std::string& n = button->name;
  static const std::string kPrefix = "BuyBoost";
  if (n.size() != kPrefix.size() + 1 || n.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  const int k = n.back() - '1';
  return k >= 0 && k < 3 ? k : -1;
}

void BoostShop::SetBoost(BoostType _boostType) {
  boostType = _boostType;
  const BoostProduct* p = product();
  if (!p) {
    Debug::LogError(std::string("the boost shop has no offer for ") + ToString(_boostType));
    return;
  }
  gameObject()->SetActive(true);
  if (icon && p->icon) icon->sprite = p->icon;
  if (description) description->text = Localisation::GetString(p->description);
  if (title) title->text = Localisation::GetString(p->name);
  for (int k = 0; k < 3; ++k) {
    const std::string pack = "Image/BuyBoost" + std::to_string(k + 1);
    if (GameObject* c = gameObject()->Find(pack + "/Count"))
      if (auto* t = c->GetComponent<Text>()) t->text = "x" + std::to_string(p->count[static_cast<size_t>(k)]);
    if (GameObject* c = gameObject()->Find(pack + "/Price"))
      if (auto* t = c->GetComponent<Text>()) t->text = std::to_string(p->GemPrices[static_cast<size_t>(k)]);
    if (GameObject* c = gameObject()->Find(pack + "/Icon"))
      if (auto* im = c->GetComponent<UIImage>(); im && p->icon) im->sprite = p->icon;
  }
}

void BoostShop::BuyBoost(GameObject* button) {
  const BoostProduct* p = product();
  const int k = PackOf(button);
  PopupWindow* am = GetComponent<PopupWindow>();
  if (!p || k < 0 || !am) return;
  am->BuyBoost(boostType, p->GemPrices[static_cast<size_t>(k)], p->count[static_cast<size_t>(k)]);
}

}  // namespace bg
