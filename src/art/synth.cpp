/*
 * Renders sound effects and notes sample by sample into mono float buffers, then shapes, mixes and
 * converts them to 16-bit samples. The basic generators size their buffer with Samples(), carry
 * phase, filter or delay-line state through the loop, and finish with an envelope or fade so the
 * sound does not end on a click. Drums layer Tone and FilteredNoise through Mix, and the effects
 * rework a buffer in place. Noise comes from explicit seeds and only constant tables outlive a
 * call, so equal arguments give equal samples. ToPcm belongs last, because it clips whatever
 * exceeds full scale.
 */
#include "art/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bg::Art::Synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kDt = 1.0f / kRate;

// Correction that rounds off a waveform's jump over one sample on either side, which reduces
// aliasing. t is the phase in cycles and dt the phase step per sample. It rises from -1 to 0 just
// after the wrap and from 0 to 1 just before it, so a saw that would drop from 1 to -1 passes
// through 0 instead.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Sine of a phase in cycles, from a table: FM voices need several per sample.
float FastSin(double cycles) {
  constexpr int kSize = 4096;
  static const std::vector<float> table = [] {
    // One entry beyond the full cycle lets the interpolation read i + 1 without wrapping the
    // index.
    std::vector<float> t(kSize + 1);
    for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  // Whole cycles dropped by truncation (floor() is a library call on the baseline instruction set).
  long whole = static_cast<long>(cycles);
  // Truncation goes towards zero, so negative phases need one more step down: -0.25 gives whole =
  // -1 and a fraction of 0.75, table position 3072.
  if (cycles < static_cast<double>(whole)) --whole;
  const float f = static_cast<float>(cycles - static_cast<double>(whole)) * kSize;
  // A phase just below a whole cycle can round up to kSize as a float; the cap then gives frac = 1
  // and stays inside the table.
  const int i = std::min(static_cast<int>(f), kSize - 1);
  const float frac = f - static_cast<float>(i);
  const float a = table[static_cast<size_t>(i)];
  return a + (table[static_cast<size_t>(i) + 1] - a) * frac;
}

// Topology-preserving state-variable filter: stable while its cutoff moves.
struct Svf {
  float ic1 = 0, ic2 = 0;
  float a1 = 0, a2 = 0, a3 = 0, k = 1;
  // Recomputes the coefficients but leaves ic1 and ic2 alone, so the cutoff can change in the
  // middle of a sound without restarting the filter.
  void Set(float fc, float q) {
    // tan() grows without bound as fc nears half the sample rate; the cap, 19845 Hz, keeps g
    // finite.
    fc = std::clamp(fc, 10.0f, kRate * 0.45f);
    const float g = std::tan(3.14159265f * fc / kRate);
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Solves both integrators for the current sample together, then advances their states. v1 is the
  // band-pass output, v2 the low-pass, and the high-pass is what those two leave of the input.
  float Run(float v0, Filter type) {
    const float v3 = v0 - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (type) {
      case Filter::LowPass: return v2;
      case Filter::BandPass: return v1;
      case Filter::HighPass: return v0 - k * v1 - v2;
    }
    return v2;
  }
};

}  // namespace

// Rounds to the nearest sample, so 0.3 s gives 13230. Negative times become 0, which lets callers
// cast the result to size_t.
int Samples(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }

float MidiHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

int NoteNumber(const char* name) {
  if (!name || !*name || *name == '-' || *name == 'R') return -1;
  static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = *name;
  if (letter < 'A' || letter > 'G') return -1;
  int n = kBase[letter - 'A'];
  const char* p = name + 1;
  if (*p == '#') {
    ++n;
    ++p;
  } else if (*p == 'b') {
    --n;
    ++p;
  }
  // Octave numbers start at -1, hence the + 1: "C4" is 0 + 5 * 12 = 60 and "Bb3" is 11 - 1 + 4 *
  // 12 = 58. Without digits atoi returns 0, so the note lands in octave 0.
  const int octave = std::atoi(p);
  return n + (octave + 1) * 12;
}

// The release starts from whatever level the held part has reached at `length`, even in
// mid-attack, so there is no jump. It falls as a square: halfway through the release a quarter of
// that level is left.
float Env::At(float t, float length) const {
  if (t < 0) return 0;
  auto held = [this](float u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0f;
    return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4f));
  };
  if (t < length) return held(t);
  const float r = (t - length) / std::max(release, 1e-4f);
  if (r >= 1) return 0;
  return held(length) * (1 - r) * (1 - r);
}

Buffer Tone(const ToneSpec& s) {
  Buffer out(static_cast<size_t>(Samples(s.length + s.env.release)));
  double phase = 0;
  const float ratio = s.f1 / std::max(s.f0, 1.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) * kDt;
    // Equal times give equal pitch ratios: gliding from 150 to 46 Hz passes about 83 Hz at the
    // halfway point. After `glide` seconds the exponent stays at 1 and the pitch holds.
    float f = s.f0 * std::pow(ratio, std::min(1.0f, t / std::max(s.glide, 1e-4f)));
    if (s.vibratoSemitones > 0) f *= std::pow(2.0f, s.vibratoSemitones * FastSin(s.vibratoHz * t) / 12.0f);
    const float dt = f * kDt;
    const float ph = static_cast<float>(phase);
    float v = 0;
    switch (s.wave) {
      case Wave::Sine: v = FastSin(ph); break;
      case Wave::Triangle: v = 4 * std::fabs(ph - 0.5f) - 1; break;
      case Wave::Saw: v = 2 * ph - 1 - PolyBlep(ph, dt); break;
      case Wave::Square: {
        // The square has a second edge at half a cycle. Shifting the phase by 0.5 moves that edge
        // to 0, where PolyBlep expects it, and the subtraction matches its downward direction.
        float ph2 = ph + 0.5f;
        if (ph2 >= 1) ph2 -= 1;
        v = (ph < 0.5f ? 1.0f : -1.0f) + PolyBlep(ph, dt) - PolyBlep(ph2, dt);
        break;
      }
    }
    out[i] = v * s.env.At(t, s.length) * s.gain;
    // Phase is accumulated rather than computed as f * t, because f changes during the glide and
    // the waveform must stay continuous.
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
  return out;
}

Buffer Bell(float hz, float length, float brightness, float decay) {
  // Partials of a small struck bar / bell, slightly detuned pairs so the tone shimmers.
  static const float kRatio[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f, 8.93f};
  static const float kAmp[] = {1.0f, 0.45f, 0.55f, 0.22f, 0.25f, 0.1f};
  static const float kDecay[] = {1.0f, 0.75f, 0.5f, 0.35f, 0.28f, 0.16f};
  Buffer out(static_cast<size_t>(Samples(length)));
  for (int p = 0; p < 6; ++p) {
    const float f = hz * kRatio[p];
    // Partials near or above half the sample rate would fold back as false tones, so they are
    // dropped: at 2500 Hz the 8.93 partial would lie at 22325 Hz.
    if (f > kRate * 0.45f) continue;
    const float amp = kAmp[p] * (p == 0 ? 1.0f : brightness);
    const float tau = decay * kDecay[p];
    // The second sine is 0.15 % sharp; for a 440 Hz partial the pair beats about 0.66 times a
    // second.
    const double w = kTwoPi * f / kRate, w2 = kTwoPi * (f * 1.0015) / kRate;
    // Sine by rotation: cheap and exact enough for a few thousand cycles.
    double c1 = 1, s1 = 0, c2 = 1, s2 = 0;
    const double cw = std::cos(w), sw = std::sin(w), cw2 = std::cos(w2), sw2 = std::sin(w2);
    const float fall = std::exp(-kDt / tau);
    float e = amp;
    for (size_t i = 0; i < out.size(); ++i) {
      const float attack = std::min(1.0f, static_cast<float>(i) / (0.0015f * kRate));
      out[i] += e * attack * static_cast<float>(0.6 * s1 + 0.4 * s2);
      e *= fall;
      // Each step turns the (cos, sin) pair by one sample's angle. Both new values need both old
      // ones, so they go through temporaries before being stored.
      const double nc1 = c1 * cw - s1 * sw, ns1 = s1 * cw + c1 * sw;
      const double nc2 = c2 * cw2 - s2 * sw2, ns2 = s2 * cw2 + c2 * sw2;
      c1 = nc1;
      s1 = ns1;
      c2 = nc2;
      s2 = ns2;
    }
  }
  FadeOut(out, std::min(0.05f, length * 0.2f));
  return out;
}

Buffer Mallet(float hz, float length) {
  Buffer out(static_cast<size_t>(Samples(length)));
  // Frequency ratio, level and decay time in seconds. The 9.5 partial falls to 1/e in 12 ms, so it
  // colours only the strike.
  const struct { float ratio, amp, tau; } parts[] = {{1.0f, 1.0f, 0.32f}, {3.93f, 0.35f, 0.05f}, {9.5f, 0.12f, 0.012f}};
  for (const auto& p : parts) {
    const float f = hz * p.ratio;
    if (f > kRate * 0.45f) continue;
    const double w = kTwoPi * f / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    double c = 1, s = 0;
    const float fall = std::exp(-kDt / p.tau);
    float e = p.amp;
    for (size_t i = 0; i < out.size(); ++i) {
      const float attack = std::min(1.0f, static_cast<float>(i) / (0.001f * kRate));
      out[i] += e * attack * static_cast<float>(s);
      e *= fall;
      const double nc = c * cw - s * sw, ns = s * cw + c * sw;
      c = nc;
      s = ns;
    }
  }
  FadeOut(out, std::min(0.03f, length * 0.2f));
  return out;
}

Buffer Pluck(float hz, float length, float brightness, uint32_t seed) {
  Buffer out(static_cast<size_t>(Samples(length)));
  // The loop delay is the period; the averaging filter adds half a sample and an allpass the rest.
  const float period = kRate / std::max(hz, 20.0f) - 0.5f;
  int n = static_cast<int>(period);
  float frac = period - static_cast<float>(n);
  // The allpass supplies the fractional delay. At frac = 0 its coefficient would be 1, the edge of
  // stability, so one whole sample is borrowed and frac stays between 0.1 and 1.1. At 440 Hz the
  // period is 99.73: n = 99, frac = 0.73, ap about 0.16.
  if (frac < 0.1f) {
    --n;
    frac += 1;
  }
  n = std::max(n, 2);
  const float ap = (1 - frac) / (1 + frac);
  std::vector<float> line(static_cast<size_t>(n), 0.0f);
  Noise noise(seed);
  // Excitation: noise softened by a one-pole low-pass (darker when less bright).
  float lp = 0;
  const float k = 0.2f + 0.75f * brightness;
  for (int i = 0; i < n; ++i) {
    lp += k * (noise.Next() - lp);
    line[static_cast<size_t>(i)] = lp;
  }
  // The loop's averaging hardly weakens a constant offset, so any mean left in the noise would
  // outlast the tone itself.
  float mean = 0;
  for (float v : line) mean += v;
  mean /= static_cast<float>(n);
  for (float& v : line) v -= mean;
  // Loss per trip round the loop: brightness 1 keeps 0.996, and 0.5 keeps 0.994.
  const float damp = 0.996f - 0.004f * (1 - brightness);
  size_t idx = 0;
  float prev = 0, apX = 0, apY = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // The cell holds what was written one trip ago. It is read for output first, then replaced by
    // its filtered version for the next trip.
    const float cur = line[idx];
    const float avg = 0.5f * (cur + prev) * damp;
    prev = cur;
    const float y = ap * avg + apX - ap * apY;
    apX = avg;
    apY = y;
    line[idx] = y;
    if (++idx == line.size()) idx = 0;
    out[i] = cur;
  }
  FadeIn(out, 0.001f);
  FadeOut(out, std::min(0.04f, length * 0.2f));
  return out;
}

Buffer EPiano(float hz, float length) {
  Buffer out(static_cast<size_t>(Samples(length)));
  double pc = 0, pm = 0, pt = 0;
  // Decays run as per-sample multipliers rather than an exponential per sample.
  const float indexFall = std::exp(-kDt / 0.25f), tineFall = std::exp(-kDt / 0.02f), ampFall = std::exp(-kDt / 1.1f);
  float index = 1.6f, tine = 0.5f, amp = 1.0f;
  const size_t attack = static_cast<size_t>(Samples(0.002f));
  for (size_t i = 0; i < out.size(); ++i) {
    const float mod = FastSin(pm);
    const float bark = tine > 1e-3f ? FastSin(pt) * tine : 0.0f;
    // The modulation depth is in radians while FastSin takes cycles, hence the division by two pi.
    // The 0.25 keeps some overtones once index has died away.
    const float v = FastSin(pc + ((index + 0.25f) * mod + bark) * (1.0 / kTwoPi));
    out[i] = v * amp * (i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f);
    index *= indexFall;
    tine *= tineFall;
    amp *= ampFall;
    pc += hz * kDt;
    pm += hz * kDt;
    pt += hz * 14.0f * kDt;
    if (pc >= 1) pc -= 1;
    if (pm >= 1) pm -= 1;
    // This phase runs 14 times faster and can advance by more than one cycle per sample above 3150
    // Hz, so a single subtraction would not be enough.
    if (pt >= 1) pt -= std::floor(pt);
  }
  FadeOut(out, std::min(0.06f, length * 0.25f));
  return out;
}

Buffer FilteredNoise(float length, Filter type, float fc0, float fc1, float q, Env env, uint32_t seed) {
  Buffer out(static_cast<size_t>(Samples(length + env.release)));
  Noise noise(seed);
  Svf f;
  const float ratio = fc1 / std::max(fc0, 1.0f);
  const float total = static_cast<float>(out.size()) * kDt;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) * kDt;
    // tan() and pow() are costly, so the cutoff moves once per 16 samples, about every 0.36 ms.
    // The glide spans the whole buffer, release included.
    if (i % 16 == 0) f.Set(fc0 * std::pow(ratio, std::min(1.0f, t / std::max(total, 1e-3f))), q);
    out[i] = f.Run(noise.Next(), type) * env.At(t, length);
  }
  return out;
}

Buffer Kick(float gain) {
  ToneSpec s;
  s.f0 = 150;
  s.f1 = 46;
  s.glide = 0.12f;
  s.length = 0.3f;
  s.env = {0.001f, 0.16f, 0, 0.08f};
  s.gain = gain;
  Buffer b = Tone(s);
  Buffer click = FilteredNoise(0.01f, Filter::HighPass, 3000, 3000, 0.7f, {0.0005f, 0.004f, 0, 0.005f}, 91);
  // The click is scaled by gain here because Tone has already applied it to the body; the balance
  // thus stays the same at any level.
  Mix(b, click, 0, 0.25f * gain);
  return b;
}

Buffer Snare(float gain, float tone) {
  Buffer b = FilteredNoise(0.14f, Filter::BandPass, 2400, 1500, 0.6f, {0.001f, 0.06f, 0, 0.06f}, 57);
  ToneSpec s;
  s.f0 = tone;
  s.f1 = tone * 0.85f;
  s.glide = 0.05f;
  s.length = 0.08f;
  s.env = {0.001f, 0.04f, 0, 0.04f};
  Mix(b, Tone(s), 0, 0.6f);
  Gain(b, gain);
  return b;
}

Buffer HiHat(float length, float gain) {
  // Decay follows the length, so short and long hats keep the same shape: 0.05 s decays with a
  // time constant of 17.5 ms.
  Buffer b = FilteredNoise(length, Filter::HighPass, 7500, 8000, 0.8f, {0.0005f, length * 0.35f, 0, 0.015f}, 23);
  Gain(b, gain);
  return b;
}

Buffer Shaker(float gain) {
  Buffer b = FilteredNoise(0.07f, Filter::BandPass, 6500, 5500, 1.2f, {0.02f, 0.03f, 0, 0.03f}, 41);
  Gain(b, gain);
  return b;
}

void FilterInPlace(Buffer& b, Filter type, float fc, float q) {
  Svf f;
  f.Set(fc, q);
  for (float& v : b) v = f.Run(v, type);
}

// Each wet sample is the dry input one delay back plus the wet signal one delay back times
// feedback. The wet part has its own buffer, so the dry signal is still unmodified while it is
// read.
void Echo(Buffer& b, float delay, float feedback, float mix, bool extend) {
  const size_t d = static_cast<size_t>(std::max(1, Samples(delay)));
  if (extend) {
    int repeats = 1;
    // Counts repeats until their level drops to 0.02, at most 12: feedback 0.5 makes 6, and the
    // buffer grows by six delays.
    for (float g = feedback; g > 0.02f && repeats < 12; g *= feedback) ++repeats;
    b.resize(b.size() + d * static_cast<size_t>(repeats), 0.0f);
  }
  Buffer wet(b.size(), 0.0f);
  for (size_t i = d; i < b.size(); ++i) wet[i] = b[i - d] + feedback * wet[i - d];
  // A little darker on every repeat.
  FilterInPlace(wet, Filter::LowPass, 5000);
  for (size_t i = 0; i < b.size(); ++i) b[i] += mix * wet[i];
}

void Reverb(Buffer& b, float room, float mix, bool circular) {
  static constexpr int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kAllpasses[4] = {556, 441, 341, 225};
  // The comb loops feed back on themselves; a gain below 1 makes them die out.
  const float feedback = std::clamp(room, 0.0f, 0.95f);
  const float damp = 0.3f;
  if (!circular) b.resize(b.size() + static_cast<size_t>(Samples(0.4f + 2.2f * feedback)), 0.0f);
  // All delay lines live in one block; each keeps its own read position.
  int total = 0;
  for (int d : kCombs) total += d;
  for (int d : kAllpasses) total += d;
  std::vector<float> memory(static_cast<size_t>(total), 0.0f);
  float* comb[8];
  float* ap[4];
  int ci[8] = {}, ai[4] = {};
  float store[8] = {};
  float* p = memory.data();
  // k has already advanced when p moves, so k - 1 is the line just placed. After the last comb p
  // points at the first allpass line.
  for (int k = 0; k < 8; ++k, p += kCombs[k - 1]) comb[k] = p;
  for (int k = 0; k < 4; ++k, p += kAllpasses[k - 1]) ap[k] = p;
  auto step = [&](float in) {
    float acc = 0;
    for (int k = 0; k < 8; ++k) {
      float& cell = comb[k][ci[k]];
      const float y = cell;
      // A low-pass inside the feedback path makes high frequencies fade sooner than low ones, as
      // in a real room.
      store[k] = y * (1 - damp) + store[k] * damp;
      cell = in + store[k] * feedback;
      if (++ci[k] == kCombs[k]) ci[k] = 0;
      acc += y;
    }
    acc *= 0.125f;
    for (int k = 0; k < 4; ++k) {
      float& cell = ap[k][ai[k]];
      const float buf = cell;
      cell = acc + buf * 0.5f;
      if (++ai[k] == kAllpasses[k]) ai[k] = 0;
      acc = buf - acc;
    }
    return acc;
  };
  if (circular) {
    // One lap to fill the room with the loop's own sound, then the lap that is kept.
    for (float v : b) step(v * 0.3f);
  }
  for (float& v : b) v += mix * step(v * 0.3f) * 3.0f;
}

void Saturate(Buffer& b, float drive) {
  // Scales so that an input of 1 still comes out as 1: with drive 2, tanh gives 0.964 and norm is
  // 1.037.
  const float norm = 1.0f / std::tanh(drive);
  for (float& v : b) v = std::tanh(v * drive) * norm;
}

void Gain(Buffer& b, float g) {
  for (float& v : b) v *= g;
}

void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  // A silent buffer has no peak to scale by and is left as it is.
  if (m > 0) Gain(b, peak / m);
}

void FadeIn(Buffer& b, float seconds) {
  const size_t n = std::min(b.size(), static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Buffer& b, float seconds) {
  const size_t n = std::min(b.size(), static_cast<size_t>(Samples(seconds)));
  // Counts back from the end, so the very last sample is multiplied by 0.
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void TrimTail(Buffer& b, float floor) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  size_t last = 0;
  for (size_t i = b.size(); i-- > 0;)
    if (std::fabs(b[i]) > floor * m) {
      last = i;
      break;
    }
  // Keeps 10 ms after the last audible sample, and the 12 ms fade reaches slightly into it. A
  // silent buffer finds no such sample and shrinks to at most 441 samples.
  b.resize(std::min(b.size(), last + static_cast<size_t>(Samples(0.01f))));
  FadeOut(b, 0.012f);
}

void Mix(Buffer& dst, const Buffer& src, float at, float gain, bool wrap) {
  const size_t start = static_cast<size_t>(std::max(0, Samples(at)));
  if (wrap) {
    if (dst.empty()) return;
    // With 1000 samples in dst, a 300-sample src starting at 900 puts 100 at the end and 200 at
    // the start. A src longer than dst laps round and adds to itself.
    size_t j = start % dst.size();
    for (size_t i = 0; i < src.size(); ++i) {
      dst[j] += src[i] * gain;
      if (++j == dst.size()) j = 0;
    }
    return;
  }
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

std::vector<int16_t> ToPcm(const Buffer& b) {
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
  return out;
}

}  // namespace bg::Art::Synth
