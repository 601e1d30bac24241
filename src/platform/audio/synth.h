// SPDX-License-Identifier: MIT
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

/// A looping engine layer made of firing strokes: each stroke is a decaying thump of the exhaust's
/// body resonance with a sharper bite and a puff of noise; strokes vary a little in strength and
/// timing so the layer never sounds like a steady drone. Strokes ring on across the loop's end
/// into its start, so the loop is seamless by construction.
struct EngineVoice {
  float firingHz = 40.0f;    ///< Hz, strokes per second at pitch 1; firingHz x seconds must be whole
  float seconds = 1.0f;      ///< s, loop length
  float bodyHz = 150.0f;     ///< Hz, exhaust body resonance of one stroke
  float bodyDecay = 0.02f;   ///< s, time constant of the body's ring
  float bite = 0.3f;         ///< 0..1, level of the sharper resonance at 3.1 x bodyHz (higher = harder, on load)
  float noise = 0.2f;        ///< 0..1, level of the combustion noise puff
  float tone = 0.5f;         ///< 0..1, level of a steady sine at the firing rate (the pitch the ear follows)
  float jitter = 0.2f;       ///< 0..1, stroke-to-stroke strength variation
  float timing = 0.03f;      ///< share of a period a stroke may come early or late
  float crackle = 0.0f;      ///< pops per second of overrun crackle (off load)
  uint32_t seed = 1;         ///< same seed, same layer
};

/// One music loop: a four-chord progression with bass, pad, arpeggio and drums; notes ring on
/// across the loop's end into its start, so it loops without a click.
struct MusicTrack {
  float bpm = 120.0f;           ///< beats per minute (4 beats a bar)
  int bars = 8;                 ///< loop length in bars
  int root = 57;                ///< MIDI note of the key's root (57 = A3)
  int chords[4] = {0, 8, 3, 10};  ///< chord roots in semitones above `root`, one per bar, repeating
  bool minor[4] = {true, false, false, false};  ///< minor (else major) triad per chord
  float drums = 1.0f;           ///< 0..1, drum level (0 = none)
  float arpeggio = 1.0f;        ///< 0..1, arpeggio level
  int arpeggioStep = 4;         ///< arpeggio notes per beat
  float pad = 0.6f;             ///< 0..1, sustained chord level
  uint32_t seed = 1;            ///< noise of the drums
};

/// The firing-stroke engine layer.
std::vector<float> enginePulses(const EngineVoice& voice);
/// A music loop, peak kPeak; its length is bars x 4 beats.
std::vector<float> music(const MusicTrack& track);
/// Loop length of `track` in seconds.
float musicSeconds(const MusicTrack& track);

/// The harmonic engine tone; loops without a click when fundamentalHz x seconds is whole.
std::vector<float> engineTone(const EngineTone& tone);
/// `seconds` of filtered noise at unit-ish level (not normalised).
std::vector<float> noise(const NoiseBand& band, float seconds);
/// Blends the last `fadeSamples` of `s` into its start and drops them, so it loops without a click.
void makeLoop(std::vector<float>& s, int fadeSamples);
/// Scales `s` so its largest magnitude is `peak`; silence stays silence.
void normalise(std::vector<float>& s, float peak = kPeak);

// ---- The built-in clips ----
std::vector<float> engineIdle();  ///< "engine-idle": slow, lumpy idle (16 strokes/s)
std::vector<float> engineLow();   ///< "engine-low": off load, soft with overrun crackle (40 strokes/s)
std::vector<float> engineHigh();  ///< "engine-high": on load, hard and bright (40 strokes/s)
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
std::vector<float> land();        ///< "land": the suspension bottoming out on a landing
std::vector<float> musicMenu();   ///< "music-menu": relaxed loop for the menus
std::vector<float> musicRide1();  ///< "music-ride1": driving ride loop
std::vector<float> musicRide2();  ///< "music-ride2": faster ride loop in another key

// The off-load and on-load layers share their stroke rate, so lifting the throttle changes the
// engine's timbre and not its pitch.
constexpr float kEngineIdleHz = 16.0f;  ///< Hz, stroke rate of "engine-idle" at pitch 1
constexpr float kEngineLowHz = 40.0f;   ///< Hz, stroke rate of "engine-low" at pitch 1
constexpr float kEngineHighHz = 40.0f;  ///< Hz, stroke rate of "engine-high" at pitch 1

/// One entry of the built-in clip table.
struct BuiltinClip {
  const char* name;
  float seconds;  ///< length the maker returns (s)
  bool loops;     ///< made to loop seamlessly
  std::vector<float> (*make)();  ///< returns the clip at peak kPeak
  float level;    ///< peak the game plays it at (full scale 1): the mix balance, with headroom for the sum
};

/// Every built-in clip, in a fixed order.
const std::vector<BuiltinClip>& builtinClips();

}  // namespace sky::synth
