// The map's own buttons, on its bar: the settings and the social information under the bar's
// ends, and the lives and gems counters, which open their shops (each carries a plus to say so).
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/global_buttons.h"
#include "ui/gui_events.h"

namespace bg::Scenes {
namespace {

GameObject* FindBelow(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (GameObject* ch : root->children()) {
    if (ch->name == name) return ch;
    if (GameObject* g = FindBelow(ch, name)) return g;
  }
  return nullptr;
}

GameObject* OpensShop(GameObject* pill, void (*open)()) {
  if (!pill) return nullptr;
  const float w = pill->GetComponent<RectTransform>()->size.x;
  UIImage* plus = UiKit::Image(pill, "Plus", Art::IconSprite(Art::Icon::Plus), {w / 2 - 4, -12}, {30, 30});
  plus->preserveAspect = true;
  plus->raycastTarget = false;
  pill->AddComponent<Button>()->onClick.Subscribe(open);
  return plus->gameObject();
}

}  // namespace

void BuildMapButtons(GameObject* mapCanvas) {
  GameObject* bar = FindBelow(mapCanvas, "TopBar");
  if (!bar) {
    Debug::LogError("the map has no \"TopBar\" for its buttons");
    return;
  }
  OpensShop(bar->Find("LifesPill"), OpenLifeShop);
  if (GameObject* plus = OpensShop(bar->Find("GemsPill"), OpenGemsShop))
    plus->parent()->AddComponent<GemsPlus>()->plus = plus;
  // What logging in is for, beside the map's login button.
  const struct {
    const char* name;
    Art::UiIcon icon;
    float x;
    void (GUIEvents::*action)();
  } kGlobal[] = {{"Settings", Art::UiIcon::Settings, 226, &GUIEvents::Settings},
                 {"FaceBookInfo", Art::UiIcon::Friends, -226, &GUIEvents::FaceBookInfo}};
  for (const auto& b : kGlobal) {
    Button* button = UiKit::IconButton(bar, b.name, b.icon, {b.x, -96}, 66, nullptr);
    Ref<GUIEvents> events = button->gameObject()->AddComponent<GUIEvents>();
    button->onClick.Subscribe([events, action = b.action] {
      if (events) (events.get()->*action)();
    });
  }
}

}  // namespace bg::Scenes
