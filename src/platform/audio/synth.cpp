#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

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
  return engineTone({.fundamentalHz = kEngineIdleHz, .harmonics = 16, .rolloff = 1.0f, .firingDepth = 0.7f});
}

std::vector<float> engineLow() {
  return engineTone({.fundamentalHz = kEngineLowHz, .harmonics = 18, .rolloff = 1.1f, .firingDepth = 0.45f});
}

std::vector<float> engineHigh() {
  return engineTone({.fundamentalHz = kEngineHighHz, .harmonics = 20, .rolloff = 0.8f, .firingDepth = 0.3f});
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
  auto s = unitNoise({.lowHz = 1000.0f, .highHz = 8000.0f, .seed = 31}, 0.08f);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    float t = timeOf(i);
    s[i] = s[i] * std::exp(-t / 0.008f) + 0.6f * std::sin(kTwoPi * 2500.0f * t) * std::exp(-t / 0.015f);
  }
  return finishOneShot(std::move(s));
}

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
  static const std::vector<BuiltinClip> clips = {
      {"engine-idle", 1.0f, true, engineIdle}, {"engine-low", 1.0f, true, engineLow},
      {"engine-high", 1.0f, true, engineHigh}, {"nitro", 1.0f, true, nitro},
      {"crash", 0.6f, false, crash},           {"gear", 0.08f, false, gear},
      {"coin", 0.2f, false, coin},             {"click", 0.04f, false, click},
      {"skid", 1.0f, true, skid},              {"siren", 2.0f, true, siren},
      {"pause", 0.3f, false, pause},           {"win", 1.2f, false, win},
      {"brake", 0.5f, false, brake},
  };
  return clips;
}

}  // namespace sky::synth
