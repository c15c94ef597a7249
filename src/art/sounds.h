#pragma once
// The game's sounds and tunes, synthesised (44100 Hz mono 16-bit). Clips are made on first request
// and their samples on first use, so a program that never plays a sound never pays for it.
//
// Sound names are those the sound bank plays. Every clip carries its name ("click"); the clips of a
// list all carry the list's name ("destroy"). Names:
//   lists:  "destroy" (4, rising), "drop" (3), "swish" (2: [0] a popup opens, [1] it closes),
//           "star" (3: first, second, third star), "complete" (2: [0] the level-won jingle,
//           [1] a shorter cheer), "gameOver" (2: [0] the failure offer opens, [1] game over)
//   single: "click", "wrongMatch", "strippedExplosion", "destroyPackage", "explosion",
//           "colorBombExpl", "appearStipedColorBomb", "appearPackage", "block_destroy", "cash",
//           "noMatch", "boostBomb", "boostColorReplace", "getStarIngr", "timeOut", "alert",
//           "splash" (the splash screen's chime)
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace bg::Art {

constexpr int kSampleRate = 44100;

// One clip by name; for a list name, its first clip. Unknown names give null (and a log line).
AudioClipPtr SoundClip(const std::string& name);
// The clips of a list in order; a single clip's name gives a list of one. Unknown: empty.
std::vector<AudioClipPtr> SoundList(const std::string& name);
// Every name SoundClip and SoundList know, lists first.
std::vector<std::string> SoundNames();
std::vector<std::string> SoundListNames();

// Looping tunes: 0 the map, 1 the levels. Null for other indices.
AudioClipPtr MusicClip(int index);
constexpr int kMusicClips = 2;

// A 16-bit mono WAV file of the clip, for listening to it; false (and a log line) on failure.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace bg::Art
