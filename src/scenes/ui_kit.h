#pragma once
// Helpers for building interface objects the way the scenes lay them out. Positions and sizes are
// in pixels of the 540 x 960 reference screen, from the parent's centre, y up.
#include <functional>
#include <string>

#include "art/sprites.h"
#include "engine/font.h"
#include "engine/math.h"

namespace bg {
class GameObject;
class Text;
class UIImage;
class Button;
}  // namespace bg

namespace bg::UiKit {

// An empty element with a rectangle.
GameObject* Element(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size);
UIImage* Image(GameObject* parent, const std::string& name, SpritePtr sprite, Vector2 pos, Vector2 size,
               bool sliced = false);
// A label. With `localised` its text is a key of the string table, replaced when it starts.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            float fontSize, Color color = Color::white(), bool localised = false,
            TextAnchor anchor = TextAnchor::MiddleCenter);
// A coloured button with a localised caption (empty key: no caption).
Button* TextButton(GameObject* parent, const std::string& name, const std::string& captionKey, Art::ButtonColor color,
                   Vector2 pos, Vector2 size, std::function<void()> onClick);
// A round icon button.
Button* IconButton(GameObject* parent, const std::string& name, Art::UiIcon icon, Vector2 pos, float size,
                   std::function<void()> onClick);
// A full-screen dark veil that also keeps clicks from reaching what is behind a popup.
UIImage* Veil(GameObject* parent, float alpha = 0.55f);
// A rounded popup panel with a title ribbon; returns the panel.
GameObject* Panel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& titleKey);
// The title ribbon across the top of a panel of that size, and its title (a key with `localised`).
Text* RibbonTitle(GameObject* panel, Vector2 size, const std::string& text, bool localised);

// Text colours of the interface.
constexpr Color kTextDark{0.29f, 0.12f, 0.22f, 1};
constexpr Color kOutline{0.58f, 0.24f, 0.37f, 1};

}  // namespace bg::UiKit
