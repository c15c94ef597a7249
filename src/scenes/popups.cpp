// PROVISIONAL: the windows and banners of the game flow are built here.
#include "scenes/scenes.h"

namespace bg::Scenes {
void BuildPopups(GameObject*, GameObject*) {}
}  // namespace bg::Scenes
