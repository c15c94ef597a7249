#pragma once
// A small synthesiser for the game's sound effects and tunes: oscillators with pitch sweeps,
// filtered noise, bells, plucked strings, envelopes, echo and reverb. Internal to the art layer.
// Signals are mono float at 44100 Hz, nominally within -1..1.
#include <cstdint>
#include <vector>

namespace bg::Art::Synth {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

int Samples(float seconds);
float MidiHz(float midi);
// "C4", "F#5", "Bb3" to a MIDI note number (C4 = 60); -1 for a rest ("-" or "R").
int NoteNumber(const char* name);

class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 1) {}
  float Next() {  // uniform -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
  float Uniform(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1); }

 private:
  uint32_t s_;
};

// Attack-decay-sustain-release with exponential segments; `length` is when the release starts.
struct Env {
  float attack = 0.003f;
  float decay = 0.2f;  // time constant of the fall towards `sustain`
  float sustain = 0.0f;
  float release = 0.05f;
  float At(float t, float length) const;
};

enum class Wave { Sine, Triangle, Saw, Square };

// A tone gliding from f0 to f1 (exponentially, over `glide` seconds), shaped by `env`.
struct ToneSpec {
  Wave wave = Wave::Sine;
  float f0 = 440, f1 = 440;
  float glide = 0.1f;
  float length = 0.3f;  // release starts here
  Env env;
  float vibratoHz = 0, vibratoSemitones = 0;
  float gain = 1;
};
Buffer Tone(const ToneSpec& s);

// A struck bell or chime: inharmonic partials, each with its own decay (FM for metallic shimmer).
Buffer Bell(float hz, float length, float brightness = 1.0f, float decay = 0.6f);
// A soft mallet (marimba-like): a fundamental with a quickly fading overtone and a knock.
Buffer Mallet(float hz, float length);
// A plucked string (Karplus-Strong), warm and short.
Buffer Pluck(float hz, float length, float brightness = 0.5f, uint32_t seed = 7);
// An electric-piano chord tone (two-operator FM).
Buffer EPiano(float hz, float length);

enum class Filter { LowPass, HighPass, BandPass };
// White noise through a resonant filter whose cutoff glides from fc0 to fc1 over the length.
Buffer FilteredNoise(float length, Filter type, float fc0, float fc1, float q, Env env, uint32_t seed = 3);

// Drums.
Buffer Kick(float gain = 1);
Buffer Snare(float gain = 1, float tone = 190);
Buffer HiHat(float length = 0.05f, float gain = 1);
Buffer Shaker(float gain = 1);

// In-place processing.
void FilterInPlace(Buffer& b, Filter type, float fc, float q = 0.707f);
void Echo(Buffer& b, float delay, float feedback, float mix, bool extend = true);
// A light room (parallel combs into series allpasses). `circular` runs it round a loop so the
// tail of the end continues into the start.
void Reverb(Buffer& b, float room, float mix, bool circular = false);
void Saturate(Buffer& b, float drive);
void Gain(Buffer& b, float g);
void Normalize(Buffer& b, float peak);
void FadeIn(Buffer& b, float seconds);
void FadeOut(Buffer& b, float seconds);
// Drops the near-silent end (below `floor` of the peak), then fades the last few milliseconds.
void TrimTail(Buffer& b, float floor = 0.001f);

// Adds `src` into `dst` starting at `at` seconds (growing dst if needed). With `wrap`, samples
// past the end wrap round to the start (for loops) and dst does not grow.
void Mix(Buffer& dst, const Buffer& src, float at, float gain = 1, bool wrap = false);

std::vector<int16_t> ToPcm(const Buffer& b);

}  // namespace bg::Art::Synth
