// PROVISIONAL: the effect templates come with the special pieces.
#include "scenes/scenes.h"

namespace bg::Scenes {
void RegisterEffectPrefabs(World&) {}
}  // namespace bg::Scenes
