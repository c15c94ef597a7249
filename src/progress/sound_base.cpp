/*
 * Plays sound effects and music through two components, each keeping one live copy across scene
 * changes and reached through a static pointer. Awake settles which copy stays and sees that it
 * has an audio source; OnEnable reads the stored volume into that source. The effect calls all end
 * in PlayIndex, which checks the name and the index and drops a click that the button's press has
 * already sounded.
 */
#include "progress/sound_base.h"

#include "engine/log.h"
#include "engine/world.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/random.h"

namespace bg {

SoundBase* SoundBase::Instance = nullptr;
namespace {
const char* const kClick = "click";
}  // namespace
MusicBase* MusicBase::Instance = nullptr;

void SoundBase::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());  // one sound player survives scene changes; a second copy goes
    return;
  }
  Instance = this;
  World* world = gameObject()->world();
  world->DontDestroyOnLoad(gameObject());
  if (!GetComponent<AudioSource>()) gameObject()->AddComponent<AudioSource>();
  // A button clicks the moment the finger comes down on it, as it squeezes, not once it is
  // let go.
  world->buttonDown = [] {
    // Instance is looked up at each press, not captured, so the hook keeps no pointer to a player
    // that is gone.
    if (Instance) Instance->PlayIndex(kClick, 0);
  };
}

void SoundBase::OnEnable() {
  Debug::Log("set sound value");
  // Sound is stored as on or off, and counts as on when nothing is stored; music stores a fraction
  // instead.
  volume = PlayerPrefs::GetInt(PrefKeys::Sound, 1) != 0 ? 1.0f : 0.0f;
  if (auto* src = GetComponent<AudioSource>()) src->volume = volume;
}

void SoundBase::OnDestroy() {
  // A duplicate turned away in Awake ends here too, and must not clear the pointer or the click
  // hook of the copy that stays.
  if (Instance != this) return;
  Instance = nullptr;
  gameObject()->world()->buttonDown = nullptr;
}

void SoundBase::PlayOneShot(const std::string& clipName) { PlayIndex(clipName, 0); }

void SoundBase::PlayRandom(const std::string& listName) {
  auto it = clips.find(listName);
  if (it == clips.end() || it->second.empty()) {
    Debug::LogWarning("no sound named " + listName);
    return;
  }
  PlayIndex(listName, Random::Range(0, static_cast<int>(it->second.size())));
}

void SoundBase::PlayIndex(const std::string& listName, int index) {
  // The press of the button whose click this is has clicked already.
  if (listName == kClick && gameObject()->world()->inButtonClick) return;
  auto it = clips.find(listName);
  if (it == clips.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
    // The number is added only for an index other than 0: index 2 of a missing "drop" logs "no
    // sound named drop #2".
    Debug::LogWarning("no sound named " + listName + (index ? " #" + std::to_string(index) : ""));
    return;
  }
  auto* src = GetComponent<AudioSource>();
  if (src && volume > 0) src->PlayOneShot(it->second[index]);
}

void MusicBase::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  gameObject()->world()->DontDestroyOnLoad(gameObject());
  if (!GetComponent<AudioSource>()) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->isMusic = true;
    src->loop = true;
  }
}

void MusicBase::OnEnable() {
  Debug::Log("set music value");
  volume = PlayerPrefs::GetFloat(PrefKeys::Music, 0.4f);
  if (auto* src = GetComponent<AudioSource>()) src->volume = volume;
}

void MusicBase::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void MusicBase::PlayLooping(int i) {
  auto* src = GetComponent<AudioSource>();
  // A bad index changes nothing: the tune under way plays on and `current` still names it.
  if (!src || i < 0 || i >= static_cast<int>(music.size())) return;
  current = i;
  src->clip = music[i];
  src->loop = true;
  src->Play();
}

}  // namespace bg
