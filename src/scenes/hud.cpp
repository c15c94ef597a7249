// PROVISIONAL: the in-level interface is built here.
#include "scenes/scenes.h"

namespace bg::Scenes {
void BuildHud(GameObject*, LevelManager*) {}
}  // namespace bg::Scenes
