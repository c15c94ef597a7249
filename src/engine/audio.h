#pragma once
// Sound: the backend's mixer behind a small interface, and the component the game plays through.
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"

namespace bg {

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual void PlayOneShot(const AudioClipPtr& clip, float volume) = 0;
  virtual void PlayMusic(const AudioClipPtr& clip, bool loop, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
};

// Remembers what was played, for tests and tools; plays nothing.
class RecordingAudio : public AudioSystem {
 public:
  struct Played {
    std::string name;
    bool music;
  };
  void PlayOneShot(const AudioClipPtr& clip, float volume) override;
  void PlayMusic(const AudioClipPtr& clip, bool loop, float volume) override;
  void StopMusic() override { musicPlaying.clear(); }
  void SetMusicVolume(float) override {}
  std::vector<Played> played;
  std::string musicPlaying;
  // Names of the one-shot sounds since the last call.
  std::vector<std::string> TakeSounds();

 private:
  size_t taken_ = 0;
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;
  bool mute = false;
  bool isMusic = false;  // a looping music source

  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  void Play();
  void Stop();
};

}  // namespace bg
