/*
 * Builds interface objects in layers: Element makes a named object with a position and a
 * rectangle, Image and Label add a picture or a text to one, and the buttons, veil, panel and
 * ribbon are put together from those two. Each call attaches the new object to the given parent
 * and returns a raw pointer to the part a caller is likely to adjust. Styles set here are
 * defaults, so callers change them after the call returns.
 */
#include "scenes/ui_kit.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "localisation/localised_ui_text.h"

namespace bg::UiKit {

GameObject* Element(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = NewGameObject(name, parent);
  g->transform().localPosition = {pos.x, pos.y, 0};
  g->AddComponent<RectTransform>()->size = size;
  return g;
}

UIImage* Image(GameObject* parent, const std::string& name, SpritePtr sprite, Vector2 pos, Vector2 size, bool sliced) {
  GameObject* g = Element(parent, name, pos, size);
  auto* im = g->AddComponent<UIImage>();
  im->sprite = std::move(sprite);
  if (sliced) im->type = UIImage::Type::Sliced;
  return im;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            float fontSize, Color color, bool localised, TextAnchor anchor) {
  GameObject* g = Element(parent, name, pos, size);
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->color = color;
  t->style.size = fontSize;
  t->style.anchor = anchor;
  // The outline steps with the font size: 24 gets 1 and 28 gets 2.
  t->style.outline = fontSize >= 26 ? 2.0f : 1.0f;
  t->style.outlineColor = Color(0.2f, 0.05f, 0.15f, 0.85f);
  if (localised) g->AddComponent<LocalisedUIText>();
  return t;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& captionKey, Art::ButtonColor color,
                   Vector2 pos, Vector2 size, std::function<void()> onClick) {
  UIImage* im = Image(parent, name, Art::ButtonSprite(color), pos, size, true);
  auto* b = im->gameObject()->AddComponent<Button>();
  // An empty function is not subscribed, so callers can pass nullptr and add their handler later.
  if (onClick) b->onClick.Subscribe(std::move(onClick));
  if (!captionKey.empty()) {
    // The caption is sized from the button: one of 280 by 96 gets a box of 256 by 84 and letters
    // of about 40.
    Text* t = Label(im->gameObject(), "Text", captionKey, {0, 3}, {size.x - 24, size.y - 12}, size.y * 0.42f,
                    Color::white(), true);
    t->style.outline = 2;
  }
  return b;
}

Button* IconButton(GameObject* parent, const std::string& name, Art::UiIcon icon, Vector2 pos, float size,
                   std::function<void()> onClick) {
  UIImage* im = Image(parent, name, Art::IconButtonSprite(icon), pos, {size, size});
  im->preserveAspect = true;
  auto* b = im->gameObject()->AddComponent<Button>();
  if (onClick) b->onClick.Subscribe(std::move(onClick));
  return b;
}

UIImage* Veil(GameObject* parent, float alpha) {
  World* w = World::Current();
  // Twice the screen's size from the parent's centre, so a centred veil reaches half a screen past
  // each edge. There is no sprite, only the colour set below.
  UIImage* im = Image(parent, "Veil", nullptr, {0, 0},
                      {static_cast<float>(w->screenWidth) * 2, static_cast<float>(w->screenHeight) * 2});
  im->color = Color(0.05f, 0.0f, 0.06f, alpha);
  return im;
}

GameObject* Panel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& titleKey) {
  UIImage* panel = Image(parent, name, Art::PanelSprite(), pos, size, true);
  if (!titleKey.empty()) RibbonTitle(panel->gameObject(), size, titleKey, true);
  return panel->gameObject();
}

Text* RibbonTitle(GameObject* panel, Vector2 size, const std::string& text, bool localised) {
  const float width = size.x * 0.78f;
  // The ribbon's centre lies 8 below the panel's top edge, so with its height of 74 it stands out
  // 29 above the panel.
  UIImage* ribbon = Image(panel, "Ribbon", Art::RibbonSprite(), {0, size.y / 2 - 8}, {width, 74}, true);
  ribbon->raycastTarget = false;
  // The band between the folded tails is the ribbon less some 30 pixels a side; a long title is
  // drawn smaller to stay on it, with a margin, rather than spill over the tails.
  return Label(ribbon->gameObject(), "Title", text, {0, 4}, {width - 84, 56}, 32, Color::white(), localised);
}

}  // namespace bg::UiKit
