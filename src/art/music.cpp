// The two looping tunes: a relaxed one for the map and a brighter one for the levels. Each is
// melody, chords, bass and light percussion, rendered round a loop so the last bar flows into the
// first without a seam.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "art/sounds.h"
#include "art/synth.h"

namespace bg::Art {

using namespace Synth;

namespace {

struct NoteEvent {
  float beat;
  float beats;
  int midi;
};

// "A4/1 C5/.5 -/1 | ..." : note and length in beats; "-" rests; bars are marked with "|".
std::vector<NoteEvent> ParseLine(const char* text) {
  std::vector<NoteEvent> out;
  std::istringstream in(text);
  std::string tok;
  float beat = 0;
  while (in >> tok) {
    if (tok == "|") continue;
    const size_t slash = tok.find('/');
    const std::string note = tok.substr(0, slash);
    const float len = slash == std::string::npos ? 1.0f : std::stof(tok.substr(slash + 1));
    const int midi = NoteNumber(note.c_str());
    if (midi >= 0) out.push_back({beat, len, midi});
    beat += len;
  }
  return out;
}

struct Chord {
  int root;  // in the octave from F3 up
  bool minor;
};

Chord ParseChord(const std::string& name) {
  std::string root = name.substr(0, 1);
  size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) root += name[i++];
  const bool minor = i < name.size() && name[i] == 'm';
  int midi = NoteNumber((root + "3").c_str());
  while (midi < NoteNumber("F3")) midi += 12;
  while (midi > NoteNumber("E4")) midi -= 12;
  return {midi, minor};
}

std::vector<Chord> ParseChords(const char* text) {
  std::vector<Chord> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) out.push_back(ParseChord(tok));
  return out;
}

struct Song {
  float bpm;
  const char* chords;  // one per bar
  const char* melody;
  bool lively;
};

// Map: F major, unhurried.
const Song kMapSong{
    100, "F Dm Bb C F Dm Gm C Bb C Am Dm Gm C F C",
    "A4/1 C5/1 F5/1.5 E5/.5 | D5/1 A4/1 F4/1 A4/1 | Bb4/1.5 C5/.5 D5/1 F5/1 | E5/2 D5/1 C5/1 | "
    "A4/1 C5/1 F5/1 G5/1 | A5/1.5 G5/.5 F5/1 D5/1 | Bb4/1 D5/1 G5/1 F5/.5 E5/.5 | C5/3 -/1 | "
    "D5/1 F5/1 D5/1 Bb4/1 | C5/1 E5/1 G5/1.5 E5/.5 | E5/1 C5/1 A4/1 C5/1 | D5/1.5 E5/.5 F5/1 A5/1 | "
    "G5/1 F5/.5 E5/.5 D5/1 Bb4/1 | C5/1 D5/.5 E5/.5 G5/1 E5/1 | F5/2 C5/1 A4/1 | G4/1 A4/.5 Bb4/.5 C5/1 -/1",
    false};

// Levels: C major, bouncy.
const Song kLevelSong{120, "C Am F G C Am F G F G Em Am F G C G",
                      "E5/.5 G5/.5 C6/1 G5/.5 E5/.5 G5/1 | A5/1 E5/.5 C5/.5 E5/1 A4/1 | "
                      "F5/.5 A5/.5 C6/1 A5/.5 F5/.5 A5/1 | G5/1.5 F5/.5 E5/.5 D5/.5 B4/1 | "
                      "C5/.5 E5/.5 G5/.5 C6/.5 B5/.5 G5/.5 E5/1 | A5/.5 G5/.5 E5/1 C5/.5 D5/.5 E5/1 | "
                      "F5/1 A5/1 G5/.5 F5/.5 E5/.5 D5/.5 | D5/2 -/1 G4/.5 B4/.5 | "
                      "C5/1 A4/.5 C5/.5 F5/1 A5/1 | G5/1 D5/.5 G5/.5 B5/1 G5/1 | E5/1.5 G5/.5 B5/1 G5/1 | "
                      "A5/1 C6/.5 A5/.5 E5/1 C5/1 | F5/.5 G5/.5 A5/1 C6/1 A5/1 | B5/.5 A5/.5 G5/1 D5/1 B4/1 | "
                      "C5/1 E5/.5 G5/.5 C6/2 | B5/.5 A5/.5 G5/.5 F5/.5 D5/1 B4/1",
                      true};

std::vector<int16_t> Render(const Song& song) {
  const float spb = 60.0f / song.bpm;
  const std::vector<Chord> chords = ParseChords(song.chords);
  const int bars = static_cast<int>(chords.size());
  const size_t n = static_cast<size_t>(Samples(bars * 4 * spb));
  Buffer lead(n, 0.0f), harmony(n, 0.0f), bass(n, 0.0f), drums(n, 0.0f);
  auto at = [spb](float beat) { return beat * spb; };

  // Melody.
  uint32_t seed = 1;
  for (const NoteEvent& e : ParseLine(song.melody)) {
    const float hz = MidiHz(static_cast<float>(e.midi));
    const float len = std::max(0.35f, e.beats * spb + 0.3f);
    const float accent = std::fmod(e.beat, 4.0f) < 0.01f ? 1.0f : 0.85f;
    if (song.lively) {
      Mix(lead, Pluck(hz, len, 0.75f, ++seed), at(e.beat), 0.42f * accent, true);
      Mix(lead, Mallet(hz * 2, std::min(len, 0.6f)), at(e.beat), 0.1f * accent, true);
    } else {
      Mix(lead, Mallet(hz, len + 0.2f), at(e.beat), 0.5f * accent, true);
      Mix(lead, Bell(hz * 2, 0.5f, 0.4f, 0.25f), at(e.beat), 0.06f * accent, true);
    }
  }

  for (int bar = 0; bar < bars; ++bar) {
    const Chord c = chords[static_cast<size_t>(bar)];
    const int third = c.root + (c.minor ? 3 : 4), fifth = c.root + 7, octave = c.root + 12;
    const float b0 = bar * 4.0f;
    int bassRoot = c.root;
    while (bassRoot > NoteNumber("B2")) bassRoot -= 12;
    if (!song.lively) {
      // Rolling plucked arpeggio in eighths and a soft chord under each bar.
      const int arp[8] = {c.root, fifth, octave, third + 12, fifth + 12, octave, third + 12, fifth};
      for (int k = 0; k < 8; ++k)
        Mix(harmony, Pluck(MidiHz(static_cast<float>(arp[k])), 0.7f, 0.45f, 100 + bar * 8 + k), at(b0 + 0.5f * k),
            k % 2 ? 0.11f : 0.15f, true);
      for (int note : {c.root, third, fifth})
        Mix(harmony, EPiano(MidiHz(static_cast<float>(note)), 1.7f), at(b0), 0.07f, true);
      // Bass: root, a pickup to the fifth, root again, and a step towards the next bar.
      const struct {
        float beat, beats;
        int note;
      } line[] = {{0, 1.5f, bassRoot}, {1.5f, 0.5f, bassRoot + 7}, {2, 1.5f, bassRoot}, {3.5f, 0.5f, bassRoot + 12}};
      for (const auto& l : line)
        Mix(bass, Pluck(MidiHz(static_cast<float>(l.note)), l.beats * spb + 0.2f, 0.3f, 200 + bar), at(b0 + l.beat),
            0.5f, true);
      // Percussion: kick on one and three, a soft clap on two and four, shaker in eighths.
      Mix(drums, Kick(0.55f), at(b0), 1, true);
      Mix(drums, Kick(0.45f), at(b0 + 2), 1, true);
      Mix(drums, Snare(0.16f, 210), at(b0 + 1), 1, true);
      Mix(drums, Snare(0.16f, 210), at(b0 + 3), 1, true);
      for (int k = 0; k < 8; ++k) Mix(drums, Shaker(k % 2 ? 0.16f : 0.09f), at(b0 + 0.5f * k), 1, true);
    } else {
      // Off-beat chord stabs.
      for (int k = 0; k < 4; ++k)
        for (int note : {c.root, third, fifth})
          Mix(harmony, EPiano(MidiHz(static_cast<float>(note + 12)), 0.32f), at(b0 + k + 0.5f), 0.06f, true);
      // Bouncing eighth-note bass.
      const int pattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
      for (int k = 0; k < 8; ++k)
        Mix(bass,
            Pluck(MidiHz(static_cast<float>(bassRoot + pattern[k])), 0.5f * spb + 0.12f, 0.35f, 300 + bar * 8 + k),
            at(b0 + 0.5f * k), k % 2 ? 0.34f : 0.42f, true);
      Mix(drums, Kick(0.6f), at(b0), 1, true);
      Mix(drums, Kick(0.45f), at(b0 + 1.5f), 1, true);
      Mix(drums, Kick(0.55f), at(b0 + 2), 1, true);
      Mix(drums, Snare(0.3f), at(b0 + 1), 1, true);
      Mix(drums, Snare(0.3f), at(b0 + 3), 1, true);
      for (int k = 0; k < 8; ++k)
        Mix(drums, HiHat(k == 7 ? 0.18f : 0.05f, k % 2 ? 0.14f : 0.09f), at(b0 + 0.5f * k), 1, true);
    }
  }

  // A shared room for the tuned parts, run round the loop; bass and drums stay drier. The parts
  // are summed into the lead's buffer and let go as soon as they are in: a tune is long, and each
  // part of it is as large as the tune twice over.
  Buffer& mix = lead;
  for (size_t i = 0; i < n; ++i) mix[i] = lead[i] + harmony[i];
  Buffer().swap(harmony);
  Reverb(mix, song.lively ? 0.6f : 0.72f, song.lively ? 0.22f : 0.3f, true);
  FilterInPlace(bass, Filter::LowPass, 1800);
  for (size_t i = 0; i < n; ++i) mix[i] = mix[i] + bass[i] + 0.8f * drums[i];
  Buffer().swap(bass);
  Buffer().swap(drums);
  Normalize(mix, 0.8f);
  // The loop point itself stays quiet for a moment at both ends, so a player that restarts the
  // clip instead of looping it seamlessly does not click either.
  FadeIn(mix, 0.004f);
  FadeOut(mix, 0.004f);
  return ToPcm(mix);
}

}  // namespace

AudioClipPtr MusicClip(int index) {
  if (index < 0 || index >= kMusicClips) return nullptr;
  static AudioClipPtr clips[kMusicClips];
  if (!clips[index]) {
    const Song* song = index == 0 ? &kMapSong : &kLevelSong;
    clips[index] = std::make_shared<AudioClip>(index == 0 ? "music_map" : "music_level",
                                               std::function<std::vector<int16_t>()>([song] { return Render(*song); }),
                                               kSampleRate);
  }
  return clips[index];
}

}  // namespace bg::Art
