// PROVISIONAL: the synthesised clips are registered here once they exist.
#include "scenes/scenes.h"

namespace bg::Scenes {
void RegisterSounds(SoundBase*, MusicBase*) {}
}  // namespace bg::Scenes
