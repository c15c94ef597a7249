/*
 * Passes a component's sound requests to the world's audio system, if it has one, and logs plays
 * for the recording variant.
 */
#include "engine/audio.h"

#include "engine/world.h"

namespace bg {

void RecordingAudio::PlayOneShot(const AudioClipPtr& clip, float) {
  if (clip) played.push_back({clip->name(), false});
}
void RecordingAudio::PlayMusic(const AudioClipPtr& clip, bool, float) {
  if (!clip) return;
  played.push_back({clip->name(), true});
  musicPlaying = clip->name();
}
std::vector<std::string> RecordingAudio::TakeSounds() {
  std::vector<std::string> out;
  // taken_ steps over music entries too, so the next call resumes where this one ended.
  for (; taken_ < played.size(); ++taken_)
    if (!played[taken_].music) out.push_back(played[taken_].name);
  return out;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  AudioSystem* a = gameObject()->world()->audio;
  if (!a || !c || mute) return;
  a->PlayOneShot(c, volume * volumeScale);
}

void AudioSource::Play() {
  AudioSystem* a = gameObject()->world()->audio;
  if (!a || !clip) return;
  // A muted music or looping source still starts, at volume 0; a muted one-shot is dropped.
  if (isMusic || loop)
    a->PlayMusic(clip, loop, mute ? 0 : volume);
  else if (!mute)
    a->PlayOneShot(clip, volume);
}

void AudioSource::Stop() {
  AudioSystem* a = gameObject()->world()->audio;
  if (a && (isMusic || loop)) a->StopMusic();
}

}  // namespace bg
