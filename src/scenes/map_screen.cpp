// PROVISIONAL: the map state's screen is built here.
#include "scenes/scenes.h"

namespace bg::Scenes {
void BuildMapScreen(GameObject*, LevelManager*) {}
}  // namespace bg::Scenes
