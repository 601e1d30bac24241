// SPDX-License-Identifier: MIT
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace sky::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kAttack = 0.003f;   // s; a softer start than a step, so one-shots do not click
constexpr float kTail = 0.005f;     // s; every one-shot fades out over its last few ms
constexpr float kLoopFade = 0.05f;  // s; cross-fade that closes a noise loop

int samplesFor(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

float timeOf(int i) { return static_cast<float>(i) / kSampleRate; }

float attack(float t) { return std::min(1.0f, t / kAttack); }

// Ramps the end down so a one-shot stops at zero.
void fadeOut(std::vector<float>& s) {
  int n = std::min<int>(samplesFor(kTail), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// A decaying tone with a touch of octave for body, added into `out` from `start` s.
void addNote(std::vector<float>& out, float start, float hz, float tau, float level) {
  for (int i = samplesFor(start); i < static_cast<int>(out.size()); ++i) {
    float t = timeOf(i) - start;
    float wave = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(2.0f * kTwoPi * hz * t);
    out[i] += level * attack(t) * std::exp(-t / tau) * wave;
  }
}

// Noise scaled to peak 1, for mixing at a known level.
std::vector<float> unitNoise(const NoiseBand& band, float seconds) {
  auto n = noise(band, seconds);
  normalise(n, 1.0f);
  return n;
}

std::vector<float> finishOneShot(std::vector<float> s) {
  fadeOut(s);
  normalise(s);
  return s;
}

// Repeatable uniform numbers in 0..1 (same seed, same sequence).
struct Dice {
  uint32_t state;
  explicit Dice(uint32_t seed) : state(seed ? seed : 1) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 4294967296.0f;
  }
  float signedNext() { return next() * 2.0f - 1.0f; }
};

// Adds sound(t) for t in 0..length s into `loop` from `start` s on, wrapping past the end to the
// start, so a note that rings over the loop point continues seamlessly.
template <class Fn>
void addWrapped(std::vector<float>& loop, float start, float length, Fn&& sound) {
  const int n = static_cast<int>(loop.size());
  if (n == 0) return;
  const int count = samplesFor(length);
  int at = samplesFor(start) % n;
  if (at < 0) at += n;
  for (int i = 0; i < count; ++i) {
    loop[at] += sound(timeOf(i));
    if (++at == n) at = 0;
  }
}

float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Table-driven sine and decay for the music, which needs tens of millions of them at start-up:
// linear interpolation over 4096 steps is far below what 16-bit playback can show.
constexpr int kTableSteps = 4096;
constexpr float kDecayRange = 16.0f;  // exp(-x) is tabled for x in 0..16 (below 1e-7 past it)

float sineCycles(float cycles) {
  static const std::vector<float> table = [] {
    std::vector<float> t(kTableSteps + 1);
    for (int i = 0; i <= kTableSteps; ++i) t[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSteps);
    return t;
  }();
  const float x = (cycles - std::floor(cycles)) * kTableSteps;
  const int i = std::min(static_cast<int>(x), kTableSteps - 1);
  return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

float decay(float x) {  // exp(-x) for x >= 0
  static const std::vector<float> table = [] {
    std::vector<float> t(kTableSteps + 1);
    for (int i = 0; i <= kTableSteps; ++i) t[i] = std::exp(-kDecayRange * static_cast<float>(i) / kTableSteps);
    return t;
  }();
  if (x >= kDecayRange) return 0.0f;
  const float at = std::max(x, 0.0f) / kDecayRange * kTableSteps;
  const int i = std::min(static_cast<int>(at), kTableSteps - 1);
  return table[i] + (table[i + 1] - table[i]) * (at - static_cast<float>(i));
}

}  // namespace

std::vector<float> enginePulses(const EngineVoice& v) {
  std::vector<float> s(samplesFor(v.seconds));
  Dice dice(v.seed);
  const int strokes = std::max(1, static_cast<int>(std::lround(v.firingHz * v.seconds)));
  const float period = v.seconds / static_cast<float>(strokes);
  const float ring = std::min(period * 4.0f, 6.0f * v.bodyDecay + 0.01f);  // s a stroke is heard
  const auto puff = unitNoise({.lowHz = 300.0f, .highHz = 6000.0f, .seed = v.seed * 7 + 3}, ring);
  for (int k = 0; k < strokes; ++k) {
    const float start = period * (static_cast<float>(k) + v.timing * dice.signedNext());
    const float strength = 1.0f + v.jitter * dice.signedNext();
    const float body = v.bodyHz * (1.0f + 0.04f * dice.signedNext());  // each stroke rings a touch differently
    addWrapped(s, start, ring, [&](float t) {
      const float thump = std::exp(-t / v.bodyDecay) * std::sin(kTwoPi * body * t);
      const float sharp = v.bite * std::exp(-t / (v.bodyDecay * 0.35f)) * std::sin(kTwoPi * 3.1f * body * t);
      const int i = std::min(static_cast<int>(puff.size()) - 1, samplesFor(t));
      const float hiss = v.noise * std::exp(-t / (v.bodyDecay * 0.5f)) * puff[i];
      return strength * attack(t) * (thump + sharp + hiss);
    });
  }
  // The firing rate as a steady tone; whole cycles over the loop, so it wraps cleanly.
  for (int i = 0; i < static_cast<int>(s.size()); ++i)
    s[i] += v.tone * 0.6f * std::sin(kTwoPi * static_cast<float>(strokes) / v.seconds * timeOf(i));
  // Overrun pops: short bright cracks at random moments.
  const int pops = static_cast<int>(std::lround(v.crackle * v.seconds));
  for (int k = 0; k < pops; ++k) {
    const float start = dice.next() * v.seconds;
    const float level = 0.5f + 0.5f * dice.next();
    addWrapped(s, start, 0.03f, [&](float t) {
      const int i = std::min(static_cast<int>(puff.size()) - 1, samplesFor(t * 3.0f));
      return level * attack(t) * std::exp(-t / 0.006f) * puff[i];
    });
  }
  normalise(s);
  return s;
}

float musicSeconds(const MusicTrack& track) { return static_cast<float>(track.bars) * 4.0f * 60.0f / track.bpm; }

std::vector<float> music(const MusicTrack& m) {
  const float beat = 60.0f / m.bpm;
  const float bar = 4.0f * beat;
  std::vector<float> s(samplesFor(musicSeconds(m)));
  Dice dice(m.seed);
  const auto hiss = unitNoise({.lowHz = 5000.0f, .highHz = 12000.0f, .seed = m.seed * 13 + 1}, 0.1f);
  const auto rattle = unitNoise({.lowHz = 800.0f, .highHz = 7000.0f, .seed = m.seed * 17 + 5}, 0.25f);

  // A loop repeats the same few notes many times: each distinct note is rendered once and
  // stamped in wherever it plays (start-up builds every clip, so this matters).
  std::map<std::pair<int, float>, std::vector<float>> notes;  // (instrument, pitch) -> samples
  auto note = [&](int instrument, float key, float length, auto&& sound) -> const std::vector<float>& {
    auto [it, fresh] = notes.try_emplace({instrument, key});
    if (fresh) {
      it->second.resize(samplesFor(length));
      for (size_t i = 0; i < it->second.size(); ++i) it->second[i] = sound(timeOf(static_cast<int>(i)));
    }
    return it->second;
  };
  auto stamp = [&](float start, const std::vector<float>& v, float gain) {
    addWrapped(s, start, static_cast<float>(v.size()) / kSampleRate,
               [&, i = size_t{0}](float) mutable { return gain * v[std::min(i++, v.size() - 1)]; });
  };
  enum { kPad, kBass, kArp, kKick, kSnare, kHat };

  for (int b = 0; b < m.bars; ++b) {
    const int c = b % 4;
    const float chordRoot = static_cast<float>(m.root + m.chords[c]);
    const float third = m.minor[c] ? 3.0f : 4.0f;
    const float triad[3] = {0.0f, third, 7.0f};
    const float barStart = bar * static_cast<float>(b);

    // Pad: the triad held for the bar, soft attack and release, a slow shimmer.
    for (float step : triad) {
      const float hz = midiHz(chordRoot + step);
      stamp(barStart, note(kPad, hz, bar + 0.3f, [&](float t) {
              const float env = std::min(1.0f, t / 0.25f) * (t > bar ? decay((t - bar) / 0.1f) : 1.0f);
              return m.pad * 0.12f * env * (sineCycles(hz * t) + 0.25f * sineCycles(2.003f * hz * t));
            }), 1.0f);
    }
    // Bass: eighth notes on the chord root, an octave jump on the last of each beat pair.
    for (int e = 0; e < 8; ++e) {
      const float hz = midiHz(chordRoot - 24.0f + (e % 4 == 3 ? 12.0f : 0.0f));
      stamp(barStart + beat * 0.5f * static_cast<float>(e), note(kBass, hz, beat * 0.5f, [&](float t) {
              float wave = 0.0f;
              for (int k = 1; k <= 5; ++k) wave += sineCycles(static_cast<float>(k) * hz * t) / static_cast<float>(k);
              return 0.32f * attack(t) * decay(t / 0.16f) * wave;
            }), 1.0f);
    }
    // Arpeggio: chord tones an octave up, plucked.
    const int count = 4 * m.arpeggioStep;
    for (int a = 0; a < count && m.arpeggio > 0.0f; ++a) {
      const int pattern[4] = {0, 1, 2, 1};
      const float hz = midiHz(chordRoot + 12.0f + triad[pattern[a % 4]] + (a % 8 >= 4 ? 12.0f : 0.0f));
      const float accent = a % m.arpeggioStep == 0 ? 1.0f : 0.7f;
      stamp(barStart + beat / static_cast<float>(m.arpeggioStep) * static_cast<float>(a), note(kArp, hz, 0.25f, [&](float t) {
              return m.arpeggio * 0.13f * attack(t) * decay(t / 0.07f) * std::tanh(2.0f * sineCycles(hz * t));
            }), accent);
    }
    if (m.drums <= 0.0f) continue;
    const auto& kick = note(kKick, 0.0f, 0.3f, [&](float t) {
      const float phase = 45.0f * t + (110.0f / 25.0f) * (1.0f - decay(t * 25.0f));  // a falling sine
      return m.drums * 0.55f * attack(t) * decay(t / 0.12f) * sineCycles(phase);
    });
    const auto& snare = note(kSnare, 0.0f, 0.25f, [&](float t) {
      const float n = rattle[std::min(rattle.size() - 1, static_cast<size_t>(samplesFor(t)))];
      return m.drums * attack(t) * (0.3f * n * decay(t / 0.07f) + 0.15f * sineCycles(190.0f * t) * decay(t / 0.05f));
    });
    const auto& hat = note(kHat, 0.0f, 0.06f, [&](float t) {
      const float n = hiss[std::min(hiss.size() - 1, static_cast<size_t>(samplesFor(t)))];
      return m.drums * attack(t) * decay(t / 0.015f) * n;
    });
    for (int q = 0; q < 4; ++q) {
      const float at = barStart + beat * static_cast<float>(q);
      stamp(at, kick, 1.0f);  // on every beat
      if (q % 2 == 1) stamp(at, snare, 1.0f);  // on 2 and 4
      // Hats on the eighths, the off-beat ones louder, each a little different.
      for (int h = 0; h < 2; ++h)
        stamp(at + beat * 0.5f * static_cast<float>(h), hat, (h == 1 ? 0.14f : 0.09f) * (0.85f + 0.3f * dice.next()));
    }
  }
  normalise(s);
  return s;
}

std::vector<float> engineTone(const EngineTone& tone) {
  std::vector<float> s(samplesFor(tone.seconds));
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    double cycles = static_cast<double>(tone.fundamentalHz) * i / kSampleRate;
    float phase = static_cast<float>(cycles - std::floor(cycles));
    float wave = 0.0f;
    for (int k = 1; k <= tone.harmonics; ++k)
      wave += std::sin(kTwoPi * static_cast<float>(k) * phase) / std::pow(static_cast<float>(k), tone.rolloff);
    // A smooth pulse once per cycle: the firing stroke's push.
    float pulse = std::pow(0.5f + 0.5f * std::cos(kTwoPi * phase), 4.0f);
    s[i] = wave * (1.0f - tone.firingDepth + tone.firingDepth * pulse);
  }
  normalise(s);
  return s;
}

std::vector<float> noise(const NoiseBand& band, float seconds) {
  std::vector<float> s(samplesFor(seconds));
  uint32_t state = band.seed ? band.seed : 1;
  float high = 1.0f - std::exp(-kTwoPi * band.highHz / kSampleRate);
  float low = 1.0f - std::exp(-kTwoPi * band.lowHz / kSampleRate);
  float lp = 0.0f, lpLow = 0.0f;
  for (float& v : s) {
    // xorshift32: cheap, repeatable white noise
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    lp += high * (white - lp);
    lpLow += low * (lp - lpLow);
    v = lp - lpLow;
  }
  return s;
}

void makeLoop(std::vector<float>& s, int fadeSamples) {
  int fade = std::clamp(fadeSamples, 0, static_cast<int>(s.size()) / 2);
  size_t keep = s.size() - fade;
  // After the last kept sample comes s[keep]; blending it into the start makes the wrap continuous.
  for (int i = 0; i < fade; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[i] * w + s[keep + i] * (1.0f - w);
  }
  s.resize(keep);
}

void normalise(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top <= 0.0f) return;
  for (float& v : s) v *= peak / top;
}

std::vector<float> engineIdle() {
  // A loping idle: few, uneven, deep strokes (2 s, so the unevenness does not repeat every second).
  return enginePulses({.firingHz = kEngineIdleHz, .seconds = 2.0f, .bodyHz = 95.0f, .bodyDecay = 0.03f, .bite = 0.2f,
                       .noise = 0.3f, .tone = 0.35f, .jitter = 0.35f, .timing = 0.05f, .seed = 101});
}

std::vector<float> engineLow() {
  // Off load: soft strokes, darker, with the odd overrun pop.
  return enginePulses({.firingHz = kEngineLowHz, .seconds = 2.0f, .bodyHz = 120.0f, .bodyDecay = 0.018f, .bite = 0.1f,
                       .noise = 0.15f, .tone = 0.55f, .jitter = 0.3f, .timing = 0.03f, .crackle = 3.0f, .seed = 202});
}

std::vector<float> engineHigh() {
  // On load: hard strokes with a bright bite and more combustion noise.
  return enginePulses({.firingHz = kEngineHighHz, .seconds = 2.0f, .bodyHz = 170.0f, .bodyDecay = 0.016f, .bite = 0.55f,
                       .noise = 0.4f, .tone = 0.6f, .jitter = 0.15f, .timing = 0.02f, .seed = 303});
}

std::vector<float> nitro() {
  auto s = noise({.lowHz = 2000.0f, .highHz = 9000.0f, .seed = 11}, 1.0f + kLoopFade);
  makeLoop(s, samplesFor(kLoopFade));
  normalise(s);
  return s;
}

std::vector<float> crash() {
  const float seconds = 0.6f;
  auto burst = unitNoise({.lowHz = 100.0f, .highHz = 2000.0f, .seed = 23}, seconds);
  std::vector<float> s(burst.size());
  float phase = 0.0f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    float hz = 40.0f + 100.0f * std::exp(-t / 0.08f);  // the body's pitch drops as it settles
    phase += kTwoPi * hz / kSampleRate;
    s[i] = attack(t) * (std::sin(phase) * std::exp(-t / 0.15f) + 0.5f * burst[i] * std::exp(-t / 0.04f));
  }
  return finishOneShot(std::move(s));
}

std::vector<float> gear() {
  // A gearbox clunk: a low knock under the click, so a shift is heard over the engine.
  auto s = unitNoise({.lowHz = 1000.0f, .highHz = 8000.0f, .seed = 31}, 0.15f);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    s[i] = 0.6f * s[i] * std::exp(-t / 0.008f) + 0.4f * std::sin(kTwoPi * 2500.0f * t) * std::exp(-t / 0.012f) +
           attack(t) * std::sin(kTwoPi * 180.0f * t) * std::exp(-t / 0.035f);
  }
  return finishOneShot(std::move(s));
}

std::vector<float> land() {
  const float seconds = 0.35f;
  auto rattle = unitNoise({.lowHz = 150.0f, .highHz = 1500.0f, .seed = 71}, seconds);
  std::vector<float> s(rattle.size());
  float phase = 0.0f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    float hz = 55.0f + 60.0f * std::exp(-t / 0.03f);
    phase += kTwoPi * hz / kSampleRate;
    s[i] = attack(t) * (std::sin(phase) * std::exp(-t / 0.09f) + 0.3f * rattle[i] * std::exp(-t / 0.03f));
  }
  return finishOneShot(std::move(s));
}

namespace {
const MusicTrack kMenuTrack{.bpm = 96.0f, .bars = 8, .root = 60, .chords = {0, 9, 5, 7},
                            .minor = {false, true, false, false}, .drums = 0.5f, .arpeggio = 0.8f,
                            .arpeggioStep = 2, .pad = 1.0f, .seed = 5};
const MusicTrack kRideTrack1{.bpm = 128.0f, .bars = 8, .root = 57, .chords = {0, 8, 3, 10},
                             .minor = {true, false, false, false}, .drums = 1.0f, .arpeggio = 1.0f,
                             .arpeggioStep = 4, .pad = 0.5f, .seed = 9};
const MusicTrack kRideTrack2{.bpm = 140.0f, .bars = 8, .root = 52, .chords = {0, 8, 3, 10},
                             .minor = {true, false, false, false}, .drums = 1.0f, .arpeggio = 0.9f,
                             .arpeggioStep = 4, .pad = 0.4f, .seed = 13};
}  // namespace

std::vector<float> musicMenu() { return music(kMenuTrack); }
std::vector<float> musicRide1() { return music(kRideTrack1); }
std::vector<float> musicRide2() { return music(kRideTrack2); }

std::vector<float> coin() {
  std::vector<float> s(samplesFor(0.2f));
  const float second = 0.06f;  // s; the upper note takes over here
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    float hz = t < second ? 988.0f : 1319.0f;
    float env = t < second ? 1.0f : std::exp(-(t - second) / 0.05f);
    s[i] = attack(t) * env * std::tanh(3.0f * std::sin(kTwoPi * hz * t));  // squarish, like an arcade blip
  }
  return finishOneShot(std::move(s));
}

std::vector<float> click() {
  auto s = unitNoise({.lowHz = 2000.0f, .highHz = 10000.0f, .seed = 41}, 0.04f);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    s[i] = 0.3f * s[i] * std::exp(-t / 0.003f) + attack(t) * std::sin(kTwoPi * 1200.0f * t) * std::exp(-t / 0.006f);
  }
  return finishOneShot(std::move(s));
}

std::vector<float> skid() {
  const float seconds = 1.0f + kLoopFade;
  auto s = unitNoise({.lowHz = 800.0f, .highHz = 3000.0f, .seed = 53}, seconds);
  float phase = 0.0f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float hz = 1800.0f + 60.0f * std::sin(kTwoPi * 5.0f * timeOf(i));  // a rubber squeal wavers
    phase += kTwoPi * hz / kSampleRate;
    s[i] = 0.6f * s[i] + 0.4f * std::sin(phase);
  }
  makeLoop(s, samplesFor(kLoopFade));
  normalise(s);
  return s;
}

std::vector<float> siren() {
  // One wail up and down per loop. The sweep's phase gains exactly 1000 x 2 cycles over
  // the loop (the sine part integrates to zero), so the wrap is seamless.
  const float seconds = 2.0f;
  std::vector<float> s(samplesFor(seconds));
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    float w = kTwoPi / seconds;
    float cycles = 1000.0f * t + 400.0f * (1.0f - std::cos(w * t)) / w;  // integral of 1000 + 400 sin(w t)
    s[i] = std::tanh(2.0f * std::sin(kTwoPi * cycles));
  }
  normalise(s);
  return s;
}

std::vector<float> pause() {
  std::vector<float> s(samplesFor(0.3f));
  addNote(s, 0.0f, 880.0f, 0.05f, 1.0f);
  addNote(s, 0.12f, 659.25f, 0.07f, 1.0f);
  return finishOneShot(std::move(s));
}

std::vector<float> win() {
  std::vector<float> s(samplesFor(1.2f));
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) addNote(s, 0.15f * k, notes[k], k == 3 ? 0.3f : 0.1f, 1.0f);
  return finishOneShot(std::move(s));
}

std::vector<float> brake() {
  auto s = unitNoise({.lowHz = 300.0f, .highHz = 3000.0f, .seed = 67}, 0.5f);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    float env = std::min(1.0f, t / 0.02f) * std::exp(-t / 0.2f);
    s[i] = env * (0.7f * s[i] + 0.3f * std::sin(kTwoPi * 2200.0f * t));
  }
  return finishOneShot(std::move(s));
}

const std::vector<BuiltinClip>& builtinClips() {
  // Levels: the engine layers and loops sit low, so engine, nitro, skid, a crash and the music
  // together stay under full scale; one-shots that must cut through sit higher.
  static const std::vector<BuiltinClip> clips = {
      {"engine-idle", 2.0f, true, engineIdle, 0.22f},
      {"engine-low", 2.0f, true, engineLow, 0.2f},
      {"engine-high", 2.0f, true, engineHigh, 0.24f},
      {"nitro", 1.0f, true, nitro, 0.14f},
      {"crash", 0.6f, false, crash, 0.5f},
      {"gear", 0.15f, false, gear, 0.4f},
      {"coin", 0.2f, false, coin, 0.3f},
      {"click", 0.04f, false, click, 0.35f},
      {"skid", 1.0f, true, skid, 0.14f},
      {"siren", 2.0f, true, siren, 0.3f},
      {"pause", 0.3f, false, pause, 0.4f},
      {"win", 1.2f, false, win, 0.45f},
      {"brake", 0.5f, false, brake, 0.25f},
      {"land", 0.35f, false, land, 0.45f},
      {"music-menu", musicSeconds(kMenuTrack), true, musicMenu, 0.3f},
      {"music-ride1", musicSeconds(kRideTrack1), true, musicRide1, 0.3f},
      {"music-ride2", musicSeconds(kRideTrack2), true, musicRide2, 0.3f},
  };
  return clips;
}

}  // namespace sky::synth
