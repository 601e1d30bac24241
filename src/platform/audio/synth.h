#pragma once
// The game's built-in sounds, made in code at start-up: pure functions from a
// few settings to mono float samples (-1..1) at kSampleRate. A WAV file of the
// same name in content/sounds replaces a built-in clip.
#include <cstdint>
#include <string>
#include <vector>

namespace sky::synth {

constexpr int kSampleRate = 44100;  ///< Hz, every built-in clip
constexpr float kPeak = 0.8f;       ///< peak level of every clip (full scale 1); leaves mixing headroom

/// A looping engine layer: a harmonic series with a per-revolution firing pulse.
struct EngineTone {
  float fundamentalHz = 60.0f;  ///< Hz at pitch 1; fundamentalHz x seconds must be whole for a seamless loop
  int harmonics = 16;           ///< partials above the fundamental count included (more = buzzier)
  float rolloff = 1.0f;         ///< partial k has amplitude 1/k^rolloff (lower = brighter)
  float firingDepth = 0.5f;     ///< 0..1, depth of the once-per-cycle amplitude pulse (higher = lumpier)
  float seconds = 1.0f;         ///< s, loop length
};

/// Band-limited noise between two one-pole filter corners.
struct NoiseBand {
  float lowHz = 200.0f;   ///< Hz, high-pass corner
  float highHz = 4000.0f; ///< Hz, low-pass corner
  uint32_t seed = 1;      ///< same seed, same noise
};

/// The harmonic engine tone; loops without a click when fundamentalHz x seconds is whole.
std::vector<float> engineTone(const EngineTone& tone);
/// `seconds` of filtered noise at unit-ish level (not normalised).
std::vector<float> noise(const NoiseBand& band, float seconds);
/// Blends the last `fadeSamples` of `s` into its start and drops them, so it loops without a click.
void makeLoop(std::vector<float>& s, int fadeSamples);
/// Scales `s` so its largest magnitude is `peak`; silence stays silence.
void normalise(std::vector<float>& s, float peak = kPeak);

// ---- The built-in clips ----
std::vector<float> engineIdle();  ///< "engine-idle": slow, lumpy idle (40 Hz)
std::vector<float> engineLow();   ///< "engine-low": mid revs (60 Hz)
std::vector<float> engineHigh();  ///< "engine-high": bright high revs (90 Hz)
std::vector<float> nitro();       ///< "nitro": looping high hiss
std::vector<float> crash();       ///< "crash": low thump with a noise burst
std::vector<float> gear();        ///< "gear": short mechanical click
std::vector<float> coin();        ///< "coin": two-note blip
std::vector<float> click();       ///< "click": UI button tick
std::vector<float> skid();        ///< "skid": looping tyre squeal over noise
std::vector<float> siren();       ///< "siren": looping police wail
std::vector<float> pause();       ///< "pause": falling two-note chime
std::vector<float> win();         ///< "win": rising four-note jingle
std::vector<float> brake();       ///< "brake": brake hiss with a squeal

constexpr float kEngineIdleHz = 40.0f;  ///< Hz, fundamental of "engine-idle" at pitch 1
constexpr float kEngineLowHz = 60.0f;   ///< Hz, fundamental of "engine-low" at pitch 1
constexpr float kEngineHighHz = 90.0f;  ///< Hz, fundamental of "engine-high" at pitch 1

/// One entry of the built-in clip table.
struct BuiltinClip {
  const char* name;
  float seconds;  ///< length the maker returns (s)
  bool loops;     ///< made to loop seamlessly
  std::vector<float> (*make)();
};

/// Every built-in clip, in a fixed order.
const std::vector<BuiltinClip>& builtinClips();

}  // namespace sky::synth
