#pragma once
// The sound-effect player: named clips and clip lists, played through one audio source.
// MusicBase is the looping music player with a list of tunes (0 the map, 1 a level).
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"

namespace bg {

class SoundBase : public Component {
 public:
  static SoundBase* Instance;
  float volume = 1;
  // Clips by name; a single sound is a list of one (set by the scene).
  std::map<std::string, std::vector<AudioClipPtr>> clips;

  void PlayOneShot(const std::string& clipName);
  // One clip of a list at random (destroy, drop), or the list's clip at an index.
  void PlayRandom(const std::string& listName);
  void PlayIndex(const std::string& listName, int index);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

class MusicBase : public Component {
 public:
  static MusicBase* Instance;
  std::vector<AudioClipPtr> music;
  float volume = 0.4f;
  int current = -1;
  // Restarts looping with clip i.
  void PlayLooping(int i);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace bg
