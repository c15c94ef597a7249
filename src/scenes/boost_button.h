#pragma once
// A boost button as the play window and the level's boost bar show it.
#include <string>

#include "engine/math.h"
#include "game/types.h"

namespace bg {
class GameObject;
class BoostIcon;
}  // namespace bg

namespace bg::Scenes {

// The boost's picture `size` pixels across with its children: "Indicator" (the count's badge
// "Image" holding "Count" and "Check", and "Plus") and "Lock". A tap is the icon's ActivateBoost.
BoostIcon* BoostButton(GameObject* parent, const std::string& name, BoostType type, Vector2 pos, float size);

}  // namespace bg::Scenes
