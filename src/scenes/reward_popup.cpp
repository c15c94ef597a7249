// The "Reward" window of "CanvasGlobal": what a watched video paid, the heart of refilled lives or
// the gems with their amount, and a button that puts it away.
#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "progress/reward_icon.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"

namespace bg::Scenes {

void BuildRewardPopup(GameObject* layer) {
  GameObject* w = PopupKit::Window(layer, "Reward", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {420, 420}, "RewardTitle");
  UIImage* icon = UiKit::Image(panel, "Icon", Art::IconSprite(Art::Icon::Heart), {0, 44}, {132, 132});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  Text* count = UiKit::Label(panel, "GemsCount", "", {0, -46}, {200, 56}, 44, Color::white());
  count->style.outline = 3;
  count->style.outlineColor = UiKit::kOutline;

  Ref<AnimationManager> am = PopupKit::ManagerOf(w);
  UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Green, {0, -136}, {220, 84}, [am] {
    if (am) am->CloseMenu();
  });

  auto* reward = w->AddComponent<RewardIcon>();
  reward->sprites = {Art::IconSprite(Art::Icon::Gem), Art::IconSprite(Art::Icon::Heart)};
  reward->icon = icon;
  reward->GemsCount = count;
}

}  // namespace bg::Scenes
