// Fills the scene's sound bank and music player with the synthesised clips. The bank's names are
// the clip names, so what the game asks for by name is what it plays.
#include "art/sounds.h"
#include "progress/sound_base.h"
#include "scenes/scenes.h"

namespace bg::Scenes {

void RegisterSounds(SoundBase* sounds, MusicBase* music) {
  if (sounds) {
    for (const std::string& name : Art::SoundNames()) sounds->clips[name] = Art::SoundList(name);
  }
  if (music) {
    music->music.clear();
    for (int i = 0; i < Art::kMusicClips; ++i) music->music.push_back(Art::MusicClip(i));
  }
}

}  // namespace bg::Scenes
