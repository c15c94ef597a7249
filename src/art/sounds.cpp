// The sound effects, each built from a few synthesised layers.
#include "art/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "art/synth.h"
#include "engine/log.h"

namespace bg::Art {

using namespace Synth;

namespace {

// Returns hertz, so callers can scale the result: Destroy doubles it for an octave up, GameOver
// takes 0.97 of it to sag slightly.
float Note(const char* name) { return MidiHz(static_cast<float>(NoteNumber(name))); }

// A short bubble pop: a sine that leaps up in pitch as it dies.
Buffer Pop(float f0, float f1, float length, float gain = 1) {
  ToneSpec s;
  s.f0 = f0;
  s.f1 = f1;
  // Every time is a share of length, so the shape holds at any size. A length of 0.06 gives a
  // glide of 0.036 s and a tone of 0.03 s.
  s.glide = length * 0.6f;
  s.length = length * 0.5f;
  s.env = {0.001f, length * 0.35f, 0, length * 0.5f};
  s.gain = gain;
  return Tone(s);
}

// Sets no wave, so the timbre is the one ToneSpec starts with; Pop and the whistle in BoostBomb
// rely on the same default.
Buffer Sine(float f0, float f1, float glide, float length, Env env, float gain = 1) {
  ToneSpec s;
  s.f0 = f0;
  s.f1 = f1;
  s.glide = glide;
  s.length = length;
  s.env = env;
  s.gain = gain;
  return Tone(s);
}

Buffer Sparkle(float length, float gain, uint32_t seed = 5) {
  Buffer b = FilteredNoise(length, Filter::HighPass, 7000, 9000, 0.7f, {0.005f, length * 0.4f, 0, length * 0.4f}, seed);
  // Glittering: chopped into random little grains.
  Noise n(seed * 7 + 1);
  // About 529 samples at 44100 Hz. Samples returns a count, and it must not be zero or the loop
  // below would not advance.
  const size_t grain = static_cast<size_t>(Samples(0.012f));
  for (size_t i = 0; i < b.size(); i += grain) {
    // Negative draws become zero, so those grains are silent and leave the gaps that make it
    // glitter.
    const float g = std::max(0.0f, n.Next());
    for (size_t j = i; j < std::min(b.size(), i + grain); ++j) b[j] *= g;
  }
  // Runs after the chopping because the abrupt gain steps between grains add harsh highs of their
  // own.
  FilterInPlace(b, Filter::LowPass, 12000);
  Gain(b, gain);
  return b;
}

// Many tiny clicks: crackle of a wrapper, grit of a breaking brick.
Buffer Crackle(float span, int grains, float fcLow, float fcHigh, uint32_t seed) {
  Buffer b;
  Noise n(seed);
  for (int i = 0; i < grains; ++i) {
    // The power crowds the grains towards the start: a draw of 0.5 lands at 0.33 of the span, so
    // about half of them fall in its first third.
    const float t = span * std::pow(n.Uniform(0, 1), 1.6f);
    const float fc = n.Uniform(fcLow, fcHigh);
    // Each grain gets its own noise seed, otherwise all the clicks would share one waveform. The
    // generator is drawn from in a fixed order (time, frequency, gain), and changing that order
    // changes the sound.
    const Buffer g = FilteredNoise(0.006f, Filter::BandPass, fc, fc, 1.4f, {0.0004f, 0.0025f, 0, 0.003f},
                                   seed * 31 + static_cast<uint32_t>(i));
    // Later grains are quieter, down to 40% of the drawn gain at the end of the span, which must
    // be above zero.
    Mix(b, g, t, n.Uniform(0.35f, 1.0f) * (1 - 0.6f * t / span));
  }
  return b;
}

// Note i starts at step * i and rings for length, so notes overlap when length exceeds step. Six
// notes at 0.035 s start within 0.175 s and blur into a chord.
Buffer Arpeggio(const std::vector<const char*>& notes, float step, float length, float gain, float brightness = 1.0f) {
  Buffer b;
  for (size_t i = 0; i < notes.size(); ++i) Mix(b, Bell(Note(notes[i]), length, brightness, 0.45f), step * i, gain);
  return b;
}

// ---- The sounds

Buffer Destroy(int i) {
  static const char* kNotes[] = {"G5", "A5", "C6", "D6"};
  // Pitch rises with i to match the notes: 260 to 900 Hz for the first clip, 380 to 1170 Hz for
  // the fourth. i indexes kNotes, so it must stay within 0 to 3, the count Catalogue gives.
  Buffer b = Pop(260.0f + 40 * i, 900.0f + 90 * i, 0.06f, 0.7f);
  Mix(b, Bell(Note(kNotes[i]), 0.45f, 0.8f, 0.32f), 0.008f, 0.55f);
  Mix(b, Bell(Note(kNotes[i]) * 2, 0.25f, 0.5f, 0.14f), 0.008f, 0.18f);
  Mix(b, Sparkle(0.1f, 0.15f, 11 + i), 0.01f);
  Echo(b, 0.085f, 0.28f, 0.22f);
  // Comes after the layers and the echo, as they change the level. The gains above therefore set
  // the balance between layers, not the final loudness.
  Normalize(b, 0.8f);
  return b;
}

Buffer Drop(int i) {
  static const float kBase[] = {190, 168, 148};
  const float f = kBase[i];
  // A thud that falls to under half its pitch: 285 to 133 Hz for i = 0, lower for each later clip.
  // i must be 0 to 2.
  Buffer b = Sine(f * 1.5f, f * 0.7f, 0.05f, 0.045f, {0.002f, 0.045f, 0, 0.06f});
  Mix(b, FilteredNoise(0.03f, Filter::LowPass, 700, 200, 0.7f, {0.001f, 0.012f, 0, 0.02f}, 70 + i), 0, 0.45f);
  Mix(b, Sine(1150, 1100, 0.01f, 0.006f, {0.0005f, 0.006f, 0, 0.008f}), 0, 0.08f);
  Normalize(b, 0.5f);
  return b;
}

Buffer Swish(bool opening) {
  // Opening sweeps the noise band upwards and closing downwards; the faint tone mixed in below
  // moves the same way.
  const float f0 = opening ? 450 : 3400, f1 = opening ? 3600 : 420;
  Buffer b = FilteredNoise(0.2f, Filter::BandPass, f0, f1, 1.3f, {0.12f, 0.5f, 0.6f, 0.14f}, opening ? 13 : 17);
  Mix(b, Sine(opening ? 700 : 1500, opening ? 1500 : 650, 0.3f, 0.2f, {0.08f, 0.3f, 0.3f, 0.1f}), 0, 0.06f);
  Normalize(b, 0.6f);
  return b;
}

Buffer Click() {
  // Three layers start together: a high tick, a lower body and a few milliseconds of hiss for the
  // edge.
  Buffer b = Sine(1900, 1100, 0.015f, 0.012f, {0.0005f, 0.012f, 0, 0.02f});
  Mix(b, Sine(620, 560, 0.02f, 0.02f, {0.0008f, 0.02f, 0, 0.025f}), 0, 0.6f);
  Mix(b, FilteredNoise(0.004f, Filter::HighPass, 4000, 4000, 0.7f, {0.0003f, 0.002f, 0, 0.003f}, 99), 0, 0.3f);
  Normalize(b, 0.6f);
  return b;
}

// A padlock that holds: two dull knocks and the shackle's rattle.
Buffer Locked() {
  Buffer b = Sine(260, 180, 0.03f, 0.05f, {0.001f, 0.05f, 0, 0.04f});
  Mix(b, Sine(240, 170, 0.03f, 0.05f, {0.001f, 0.05f, 0, 0.05f}), 0.09f, 0.9f);
  // Each rattle starts 0.01 s after its knock, at 0.01 and 0.1 s, with a different seed so the two
  // do not sound copied.
  Mix(b, FilteredNoise(0.05f, Filter::BandPass, 3200, 2400, 0.6f, {0.001f, 0.03f, 0, 0.02f}, 17), 0.01f, 0.35f);
  Mix(b, FilteredNoise(0.05f, Filter::BandPass, 3000, 2200, 0.6f, {0.001f, 0.03f, 0, 0.02f}, 23), 0.1f, 0.3f);
  Normalize(b, 0.6f);
  return b;
}

Buffer WrongMatch() {
  ToneSpec s;
  s.wave = Wave::Triangle;
  s.f0 = 440;
  s.f1 = 330;
  s.glide = 0.08f;
  s.length = 0.09f;
  s.env = {0.004f, 0.2f, 0.5f, 0.05f};
  s.vibratoHz = 18;
  s.vibratoSemitones = 0.2f;
  Buffer b = Tone(s);
  // The spec is reused, so wave, envelope and vibrato carry over. The second tone starts at 330
  // Hz, where the first ended, and the pair reads as one descending phrase.
  s.f0 = 330;
  s.f1 = 240;
  s.length = 0.13f;
  Mix(b, Tone(s), 0.12f);
  FilterInPlace(b, Filter::LowPass, 2200);
  Normalize(b, 0.7f);
  return b;
}

Buffer StrippedExplosion() {
  ToneSpec zap;
  zap.wave = Wave::Saw;
  zap.f0 = 2300;
  zap.f1 = 150;
  zap.glide = 0.3f;
  zap.length = 0.22f;
  zap.env = {0.002f, 0.16f, 0, 0.1f};
  zap.gain = 0.45f;
  Buffer b = Tone(zap);
  // Filters the saw while it is alone in the buffer. Moved below the mixes, it would also dull the
  // noise and the bell.
  FilterInPlace(b, Filter::LowPass, 4500);
  Mix(b, FilteredNoise(0.4f, Filter::BandPass, 5500, 380, 1.0f, {0.01f, 0.22f, 0, 0.15f}, 21), 0, 0.9f);
  Mix(b, Sine(95, 48, 0.2f, 0.18f, {0.002f, 0.14f, 0, 0.1f}), 0, 0.6f);
  Mix(b, Bell(Note("C7"), 0.3f, 0.6f, 0.2f), 0, 0.18f);
  Echo(b, 0.11f, 0.32f, 0.28f);
  Reverb(b, 0.6f, 0.25f);
  Normalize(b, 0.85f);
  return b;
}

Buffer DestroyPackage() {
  Buffer b = Crackle(0.18f, 34, 2200, 5200, 303);
  // The pop comes 0.02 s into the crackle, so the wrapper is heard to tear first.
  Mix(b, Pop(160, 540, 0.07f, 0.9f), 0.02f);
  Mix(b, FilteredNoise(0.18f, Filter::HighPass, 3000, 5000, 0.7f, {0.005f, 0.07f, 0, 0.05f}, 31), 0, 0.2f);
  Normalize(b, 0.8f);
  return b;
}

Buffer Explosion() {
  Buffer b = Sine(125, 38, 0.35f, 0.45f, {0.002f, 0.32f, 0, 0.3f});
  Mix(b, FilteredNoise(0.55f, Filter::LowPass, 2600, 140, 0.8f, {0.002f, 0.22f, 0, 0.3f}, 41), 0, 0.9f);
  Mix(b, FilteredNoise(0.04f, Filter::HighPass, 2000, 2000, 0.7f, {0.0005f, 0.012f, 0, 0.02f}, 43), 0, 0.45f);
  // How hard Saturate bites depends on the level going in, so the level is fixed first. The second
  // Normalize is needed because saturation and reverb change it again.
  Normalize(b, 0.9f);
  Saturate(b, 1.8f);
  Reverb(b, 0.7f, 0.28f);
  Normalize(b, 0.9f);
  return b;
}

Buffer ColorBombExpl() {
  // The rising noise leads up to 0.25 s, the moment when the bells, the low boom and the shimmer
  // all enter. Moving the hit means changing all three offsets.
  Buffer b = FilteredNoise(0.45f, Filter::BandPass, 300, 6500, 1.2f, {0.22f, 1.0f, 1.0f, 0.12f}, 55);
  Gain(b, 0.5f);
  static const char* kCascade[] = {"C7", "A6", "G6", "E6", "D6", "C6", "A5", "G5", "E5", "C5"};
  // Ten bells 0.045 s apart, the last at 0.655 s. The count must match kCascade.
  for (int k = 0; k < 10; ++k) Mix(b, Bell(Note(kCascade[k]), 0.6f, 1.0f, 0.35f), 0.25f + k * 0.045f, 0.32f);
  Mix(b, Sine(90, 40, 0.3f, 0.3f, {0.002f, 0.25f, 0, 0.2f}), 0.25f, 0.6f);
  // A shimmering cluster over the top, trembling as it fades.
  Buffer shimmer(static_cast<size_t>(Samples(1.0f)), 0.0f);
  const float freqs[] = {2093, 2637, 3136, 4186};
  for (size_t i = 0; i < shimmer.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float v = 0;
    for (float f : freqs) v += std::sin(6.2831853f * f * t);
    // Four sines sum to at most 4, so 0.08 keeps the layer within 0.32. The 12 Hz tremble swings
    // between 0.2 and 1, the decay leaves about 6% after one second, and the 10 ms ramp at the
    // start prevents a click.
    shimmer[i] =
        0.08f * v * (0.6f + 0.4f * std::sin(6.2831853f * 12 * t)) * std::exp(-t / 0.35f) * std::min(1.0f, t / 0.01f);
  }
  Mix(b, shimmer, 0.25f);
  Reverb(b, 0.8f, 0.35f);
  Normalize(b, 0.85f);
  return b;
}

Buffer AppearStriped() {
  Buffer b = Arpeggio({"C5", "E5", "G5", "C6", "E6", "G6"}, 0.035f, 0.5f, 0.4f, 1.2f);
  Mix(b, Sparkle(0.25f, 0.22f, 61), 0.05f);
  // A quiet sweep from 600 to 2400 Hz under the run, whose last note starts at 0.175 s, ties the
  // separate notes into one rise.
  Mix(b, Sine(600, 2400, 0.2f, 0.18f, {0.01f, 0.3f, 0.4f, 0.05f}), 0, 0.1f);
  Reverb(b, 0.6f, 0.3f);
  Normalize(b, 0.8f);
  return b;
}

Buffer AppearPackage() {
  Buffer b = Pop(260, 640, 0.07f, 0.9f);
  // The second pop is higher and shares its start with the bell, so the two are heard as one
  // brighter answer to the first.
  Mix(b, Pop(420, 1000, 0.07f, 0.8f), 0.09f);
  Mix(b, Bell(Note("E6"), 0.35f, 0.8f, 0.25f), 0.09f, 0.25f);
  Mix(b, FilteredNoise(0.1f, Filter::HighPass, 4000, 6000, 0.7f, {0.004f, 0.04f, 0, 0.04f}, 71), 0, 0.15f);
  Echo(b, 0.07f, 0.2f, 0.2f);
  Normalize(b, 0.75f);
  return b;
}

Buffer BlockDestroy() {
  Buffer b = FilteredNoise(0.045f, Filter::BandPass, 2300, 1100, 0.8f, {0.0005f, 0.025f, 0, 0.03f}, 81);
  Mix(b, Sine(115, 55, 0.1f, 0.09f, {0.001f, 0.07f, 0, 0.07f}), 0, 0.8f);
  // The debris starts 0.02 s after the knock and the thump, which keeps the impact itself
  // distinct.
  Mix(b, Crackle(0.24f, 20, 1400, 4200, 83), 0.02f, 0.55f);
  Normalize(b, 0.8f);
  return b;
}

Buffer Cash() {
  Buffer b = FilteredNoise(0.012f, Filter::HighPass, 5000, 5000, 0.7f, {0.0005f, 0.005f, 0, 0.006f}, 91);
  // Halves the opening tick before anything else is in the buffer; further down it would scale the
  // bells too.
  Gain(b, 0.5f);
  Mix(b, Bell(Note("E6"), 0.5f, 1.4f, 0.32f), 0.005f, 0.5f);
  Mix(b, Bell(Note("B6"), 0.7f, 1.4f, 0.42f), 0.075f, 0.6f);
  Mix(b, Sparkle(0.3f, 0.12f, 93), 0.07f);
  Reverb(b, 0.5f, 0.2f);
  Normalize(b, 0.8f);
  return b;
}

Buffer NoMatch() {
  ToneSpec s;
  s.wave = Wave::Triangle;
  // Equal start and end pitches hold the first note steady. The second reuses the spec but slides
  // from C5 down to B4 with a wider vibrato.
  s.f0 = s.f1 = Note("E5");
  s.length = 0.15f;
  s.env = {0.01f, 0.4f, 0.6f, 0.06f};
  s.vibratoHz = 5;
  s.vibratoSemitones = 0.12f;
  Buffer b = Tone(s);
  s.f0 = Note("C5");
  s.f1 = Note("B4");
  s.glide = 0.3f;
  s.length = 0.34f;
  s.vibratoHz = 5.5f;
  s.vibratoSemitones = 0.25f;
  Mix(b, Tone(s), 0.22f);
  FilterInPlace(b, Filter::LowPass, 3000);
  // Added after the low-pass so that this breath of noise stays unfiltered. It begins at 0.45 s,
  // as the second note is ending.
  Mix(b, FilteredNoise(0.35f, Filter::BandPass, 800, 2600, 1.0f, {0.1f, 0.4f, 0.5f, 0.12f}, 101), 0.45f, 0.12f);
  Reverb(b, 0.5f, 0.2f);
  Normalize(b, 0.7f);
  return b;
}

Buffer BoostBomb() {
  Buffer b = FilteredNoise(0.55f, Filter::HighPass, 3500, 5200, 0.9f, {0.02f, 1.0f, 1.0f, 0.1f}, 111);
  // The fuse sputters.
  Noise n(113);
  const size_t grain = static_cast<size_t>(Samples(0.006f));
  for (size_t i = 0; i < b.size(); i += grain) {
    // The floor of 0.3 keeps the hiss going between sputters, whereas Sparkle lets grains fall
    // silent.
    const float g = 0.3f + 0.7f * std::fabs(n.Next());
    for (size_t j = i; j < std::min(b.size(), i + grain); ++j) b[j] *= g;
  }
  Gain(b, 0.5f);
  ToneSpec w;
  w.f0 = 700;
  w.f1 = 1800;
  // The whistle climbs for the same 0.55 s as the hiss lasts, so both layers peak together.
  w.glide = 0.55f;
  w.length = 0.55f;
  w.env = {0.05f, 1.0f, 1.0f, 0.08f};
  w.vibratoHz = 9;
  w.vibratoSemitones = 0.3f;
  w.gain = 0.25f;
  Mix(b, Tone(w), 0);
  Normalize(b, 0.75f);
  return b;
}

Buffer BoostColorReplace() {
  // Up to C7 and back down; nine notes 0.04 s apart, the last starting at 0.32 s.
  Buffer b = Arpeggio({"C6", "D6", "E6", "G6", "A6", "C7", "A6", "G6", "E6"}, 0.04f, 0.35f, 0.3f);
  Buffer glitter = Sparkle(0.5f, 0.14f, 121);
  Mix(b, glitter, 0);
  Reverb(b, 0.6f, 0.3f);
  Normalize(b, 0.8f);
  return b;
}

Buffer GetStarIngr() {
  Buffer b = Bell(Note("G6"), 0.5f, 1.0f, 0.35f);
  // The higher bell enters while the first still rings, so the pair sounds as a small upward leap.
  Mix(b, Bell(Note("C7"), 0.6f, 1.0f, 0.4f), 0.08f);
  Mix(b, Sparkle(0.25f, 0.15f, 131), 0.06f);
  Echo(b, 0.1f, 0.25f, 0.2f);
  Normalize(b, 0.8f);
  return b;
}

Buffer TimeOut() {
  // Tick, tock, tick, tock over a swelling low tension note.
  Buffer b;
  for (int k = 0; k < 4; ++k) {
    // Even beats are the higher tick and odd beats the lower tock, at 0, 0.3, 0.6 and 0.9 s.
    const float f = (k % 2) ? 950.0f : 1250.0f;
    Buffer tick = Sine(f, f * 0.97f, 0.02f, 0.02f, {0.0008f, 0.022f, 0, 0.03f});
    Mix(tick, FilteredNoise(0.01f, Filter::BandPass, 2600, 2600, 1.2f, {0.0004f, 0.005f, 0, 0.006f}, 141 + k), 0, 0.4f);
    Mix(b, tick, 0.3f * k);
  }
  ToneSpec hum;
  hum.wave = Wave::Square;
  hum.f0 = hum.f1 = 220;
  hum.length = 1.05f;
  hum.env = {0.6f, 1.0f, 1.0f, 0.1f};
  hum.gain = 0.06f;
  // The hum is filtered in a buffer of its own so that the ticks keep their bite. At 1.05 s it
  // outlasts the start of the last tick.
  Buffer h = Tone(hum);
  FilterInPlace(h, Filter::LowPass, 700);
  Mix(b, h, 0);
  Normalize(b, 0.75f);
  return b;
}

Buffer Alert() {
  Buffer b;
  for (int k = 0; k < 2; ++k) {
    ToneSpec s;
    s.wave = Wave::Square;
    s.f0 = s.f1 = Note("A5");
    s.length = 0.08f;
    s.env = {0.003f, 1.0f, 1.0f, 0.02f};
    Buffer beep = Tone(s);
    // Softens the square wave before the sine an octave above joins it, so the sine passes
    // untouched.
    FilterInPlace(beep, Filter::LowPass, 3000);
    Mix(beep, Sine(Note("A6"), Note("A6"), 0.01f, 0.08f, {0.003f, 0.1f, 0.3f, 0.02f}), 0, 0.3f);
    Mix(b, beep, 0.15f * k);
  }
  Normalize(b, 0.7f);
  return b;
}

Buffer Star(int i) {
  static const char* kRoots[] = {"C6", "E6", "G6"};
  const int root = NoteNumber(kRoots[i]);
  Buffer b;
  // Semitones above the root: a major chord, its octave and the third above that. The last step is
  // played for the third star alone, through count.
  const int steps[] = {0, 4, 7, 12, 16};
  const int count = i == 2 ? 5 : 4;
  for (int k = 0; k < count; ++k)
    Mix(b, Bell(MidiHz(static_cast<float>(root + steps[k])), 0.7f, 1.1f, 0.45f), 0.05f * k, 0.4f);
  // Later stars are richer: from i = 0 to i = 2 the sparkle grows from 0.35 to 0.55 s and its gain
  // from 0.14 to 0.22, and the reverb below grows with them.
  Mix(b, Sparkle(0.35f + 0.1f * i, 0.14f + 0.04f * i, 151 + i), 0.04f);
  Reverb(b, 0.55f + 0.1f * i, 0.25f);
  Normalize(b, 0.8f);
  return b;
}

Buffer Complete(int i) {
  Buffer b;
  if (i == 0) {
    // The level-won jingle: a quick run up into a bright major chord.
    const char* run[] = {"C5", "E5", "G5"};
    for (int k = 0; k < 3; ++k) {
      Mix(b, Pluck(Note(run[k]), 0.4f, 0.7f, 161 + k), 0.11f * k, 0.5f);
      Mix(b, Bell(Note(run[k]), 0.3f, 0.6f, 0.2f), 0.11f * k, 0.25f);
    }
    // The run is spaced 0.11 s, so 0.33 is its fourth beat. Everything mixed at hit must share
    // this time to land as one chord.
    const float hit = 0.33f;
    Mix(b, Pluck(Note("C6"), 1.2f, 0.7f, 171), hit, 0.55f);
    for (const char* n : {"C5", "E5", "G5", "C6"}) Mix(b, Bell(Note(n), 1.6f, 0.8f, 0.7f), hit, 0.22f);
    Mix(b, Pluck(Note("C3"), 1.0f, 0.4f, 173), hit, 0.6f);
    Mix(b, Kick(0.8f), hit);
    Mix(b, FilteredNoise(0.2f, Filter::HighPass, 6000, 8000, 0.7f, {0.002f, 0.5f, 0, 0.8f}, 175), hit, 0.18f);
    for (int k = 0; k < 3; ++k)
      Mix(b, Bell(Note(k == 0 ? "E6" : k == 1 ? "G6" : "C7"), 0.8f, 1.0f, 0.4f), 1.0f + 0.08f * k, 0.3f);
    Reverb(b, 0.75f, 0.3f);
  } else {
    // Any index other than 0 takes this shorter branch.
    b = Arpeggio({"G5", "C6", "E6", "G6"}, 0.06f, 0.9f, 0.4f);
    Mix(b, Sparkle(0.4f, 0.15f, 181), 0.1f);
    Reverb(b, 0.65f, 0.3f);
  }
  Normalize(b, 0.85f);
  return b;
}

Buffer GameOver(int i) {
  Buffer b;
  if (i == 0) {
    // A sad little slide down four notes, the last one wobbling.
    const char* notes[] = {"G4", "F#4", "F4", "E4"};
    for (int k = 0; k < 4; ++k) {
      ToneSpec s;
      s.wave = Wave::Saw;
      s.f0 = s.f1 = Note(notes[k]);
      // The last note alone sags, by 3% or about half a semitone, over its full 0.6 s. The other
      // three have equal pitches, so their glide has no effect.
      if (k == 3) s.f1 = Note(notes[k]) * 0.97f;
      s.glide = 0.6f;
      s.length = k == 3 ? 0.6f : 0.24f;
      s.env = {0.02f, 0.6f, 0.7f, 0.08f};
      s.vibratoHz = k == 3 ? 6.0f : 0.0f;
      s.vibratoSemitones = k == 3 ? 0.35f : 0.0f;
      Mix(b, Tone(s), 0.33f * k, 0.5f);
    }
    // Filters the whole phrase after mixing and before the reverb, which therefore rings from the
    // softened sound.
    FilterInPlace(b, Filter::LowPass, 1300, 1.2f);
    Reverb(b, 0.45f, 0.18f);
  } else {
    const char* notes[] = {"E5", "C5", "A4"};
    for (int k = 0; k < 3; ++k) Mix(b, Bell(Note(notes[k]), 0.9f, 0.7f, 0.5f), 0.18f * k, 0.4f);
    // The low thump starts at 0.36 s, together with the third bell.
    Mix(b, Sine(90, 50, 0.2f, 0.2f, {0.002f, 0.15f, 0, 0.15f}), 0.36f, 0.5f);
    Reverb(b, 0.7f, 0.3f);
  }
  Normalize(b, 0.75f);
  return b;
}

// The splash: a warm rising chime under a little glitter, as the title comes up.
Buffer SplashChime() {
  Buffer b = Arpeggio({"G4", "C5", "E5", "G5", "C6"}, 0.09f, 1.4f, 0.32f, 0.9f);
  // Enters at 0.5 s, after the last note of the run at 0.36 s, and tops it with a higher one.
  Mix(b, Bell(Note("E6"), 1.6f, 1.1f, 0.5f), 0.5f, 0.22f);
  Mix(b, Sparkle(0.7f, 0.18f, 83), 0.42f);
  Reverb(b, 0.75f, 0.3f);
  Normalize(b, 0.7f);
  return b;
}

// ---- The catalogue

struct Entry {
  std::string name;
  // One maker per clip, in the order in which SoundList returns them.
  std::vector<std::function<Buffer()>> makers;
  // Read by SoundListNames alone; lookups treat lists and single sounds alike.
  bool list;
};

// Built once, on the first call, and holds recipes without running any. SoundNames reports the
// entries in this order, so lists must stay ahead of single sounds, as the header promises.
const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> kEntries = [] {
    std::vector<Entry> e;
    auto list = [&e](std::string name, int count, const std::function<Buffer(int)>& f) {
      Entry en{std::move(name), {}, true};
      // f and i are captured by value because the makers outlive both this loop and the caller's
      // argument.
      for (int i = 0; i < count; ++i) en.makers.push_back([f, i] { return f(i); });
      e.push_back(std::move(en));
    };
    auto one = [&e](std::string name, std::function<Buffer()> f) {
      e.push_back({std::move(name), {std::move(f)}, false});
    };
    list("destroy", 4, Destroy);
    list("drop", 3, Drop);
    // Turns the index into the flag: clip 0 opens, clip 1 closes.
    list("swish", 2, [](int i) { return Swish(i == 0); });
    list("star", 3, Star);
    list("complete", 2, Complete);
    list("gameOver", 2, GameOver);
    one("click", Click);
    one("wrongMatch", WrongMatch);
    one("locked", Locked);
    one("strippedExplosion", StrippedExplosion);
    one("destroyPackage", DestroyPackage);
    one("explosion", Explosion);
    one("colorBombExpl", ColorBombExpl);
    // Lookup compares names exactly, so a name changed here must change wherever it is requested.
    one("appearStipedColorBomb", AppearStriped);
    one("appearPackage", AppearPackage);
    one("block_destroy", BlockDestroy);
    one("cash", Cash);
    one("noMatch", NoMatch);
    one("boostBomb", BoostBomb);
    one("boostColorReplace", BoostColorReplace);
    one("getStarIngr", GetStarIngr);
    one("timeOut", TimeOut);
    one("alert", Alert);
    one("splash", SplashChime);
    return e;
  }();
  return kEntries;
}

// Every clip starts from silence and ends in it.
std::vector<int16_t> Finish(Buffer b) {
  // Trimming must come before the fades: a fade-out applied first could be cut off with the tail,
  // leaving an abrupt end. The fades last about 66 and 353 samples.
  TrimTail(b, 0.0015f);
  FadeIn(b, 0.0015f);
  FadeOut(b, 0.008f);
  return ToPcm(b);
}

// Looks in the cache first, then searches the catalogue and stores what it builds, so repeated
// requests share the same clips. The returned pointer stays valid as other names are added, since
// std::map does not move its elements. An unknown name gives null and is not remembered.
const std::vector<AudioClipPtr>* Clips(const std::string& name) {
  static std::map<std::string, std::vector<AudioClipPtr>> made;
  auto it = made.find(name);
  if (it != made.end()) return &it->second;
  for (const Entry& e : Catalogue()) {
    if (e.name != name) continue;
    std::vector<AudioClipPtr> clips;
    for (size_t i = 0; i < e.makers.size(); ++i) {
      // The clips of a list share its name: what was played is "destroy", whichever one it was.
      const std::string& clipName = name;
      // Copied so that the clip's function owns its maker. Nothing is synthesised here; that
      // happens when the clip calls the function.
      auto maker = e.makers[i];
      clips.push_back(std::make_shared<AudioClip>(
          clipName, std::function<std::vector<int16_t>()>([maker] { return Finish(maker()); }), kSampleRate));
    }
    return &made.emplace(name, std::move(clips)).first->second;
  }
  return nullptr;
}

}  // namespace

AudioClipPtr SoundClip(const std::string& name) {
  const auto* clips = Clips(name);
  // The check for an empty list protects front() below.
  if (!clips || clips->empty()) {
    Debug::LogWarning("No sound named " + name);
    return nullptr;
  }
  return clips->front();
}

std::vector<AudioClipPtr> SoundList(const std::string& name) {
  const auto* clips = Clips(name);
  if (!clips) {
    Debug::LogWarning("No sound named " + name);
    return {};
  }
  // The caller gets its own vector, but the pointers in it refer to the cached clips.
  return *clips;
}

std::vector<std::string> SoundNames() {
  std::vector<std::string> names;
  // Reads names straight from the catalogue, so listing them creates no clips.
  for (const Entry& e : Catalogue()) names.push_back(e.name);
  return names;
}

std::vector<std::string> SoundListNames() {
  std::vector<std::string> names;
  for (const Entry& e : Catalogue())
    if (e.list) names.push_back(e.name);
  return names;
}

}  // namespace bg::Art
