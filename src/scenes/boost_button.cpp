/*
 * Builds a boost button as a small object tree and wires it up. The boost picture is the root; the
 * count badge and the plus share one indicator object beneath it, while the lock hangs directly
 * from the root. The root then gets the icon logic, its look and the tap handler, in that order
 * because the last two refer to the icon.
 */
#include "scenes/boost_button.h"

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "progress/boost_icon.h"
#include "scenes/ui_kit.h"
#include "ui/boost_icon_look.h"

namespace bg::Scenes {

BoostIcon* BoostButton(GameObject* parent, const std::string& name, BoostType type, Vector2 pos, float size) {
  using UiKit::Image;
  // A size of 44 gives k = 0.5, so the 44 by 30 badge becomes 22 by 15.
  const float k = size / 88;  // the parts are laid out for an 88-pixel button
  UIImage* im = Image(parent, name, Art::BoostIconSprite(static_cast<int>(type)), pos, {size, size});
  im->preserveAspect = true;
  GameObject* g = im->gameObject();

  GameObject* indicator = UiKit::Element(g, "Indicator", {0, 0}, {size, size});
  GameObject* badge =
      Image(indicator, "Image", Art::CounterPillSprite(), {28 * k, -30 * k}, {44 * k, 30 * k}, true)->gameObject();
  Text* count = UiKit::Label(badge, "Count", "0", {0, 1 * k}, {40 * k, 26 * k}, 19 * k, Color::white());
  count->style.outline = 1.5f;
  GameObject* check = Image(badge, "Check", Art::IconSprite(Art::Icon::Check), {0, 0}, {28 * k, 28 * k})->gameObject();
  check->GetComponent<UIImage>()->preserveAspect = true;
  check->SetActive(false);
  // Where the count stands, since some boost pictures carry a plus of their own at the top.
  UIImage* plus = Image(indicator, "Plus", Art::IconSprite(Art::Icon::Plus), {28 * k, -28 * k}, {38 * k, 38 * k});
  plus->preserveAspect = true;
  UIImage* lock = Image(g, "Lock", Art::IconSprite(Art::Icon::Lock), {0, 0}, {44 * k, 44 * k});
  lock->preserveAspect = true;
  lock->gameObject()->SetActive(false);
  // Runs once the indicator's parts exist, so that none of them takes a tap meant for the root
  // picture.
  for (Graphic* part : indicator->GetComponentsInChildren<Graphic>(true)) part->raycastTarget = false;
  // Set separately, as the lock is outside the indicator.
  lock->raycastTarget = false;

  auto* icon = g->AddComponent<BoostIcon>();
  icon->type = type;
  icon->boostCount = count;
  auto* look = g->AddComponent<BoostIconLook>();
  look->icon = icon;
  look->badge = badge;

  // The handler tests this reference on each tap, so an empty one does nothing.
  Ref<BoostIcon> tap = icon;
  g->AddComponent<Button>()->onClick.Subscribe([tap] {
    if (tap) tap->ActivateBoost();
  });
  return icon;
}

}  // namespace bg::Scenes
