// SPDX-License-Identifier: MIT
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "audio/signal.h"

namespace {

using sky::synth::BuiltinClip;
using sky::synth::builtinClips;
using sky::synth::kSampleRate;

TEST(Synth, ProvidesEveryClipTheGameNames) {
  std::set<std::string> names;
  for (const auto& c : builtinClips()) names.insert(c.name);
  const std::set<std::string> wanted = {"engine-idle", "engine-low", "engine-high", "nitro", "crash", "gear", "coin",
                                        "click",       "skid",       "siren",       "pause", "win",   "brake",
                                        "land",        "music-menu", "music-ride1", "music-ride2"};
  EXPECT_EQ(names, wanted);
}

TEST(Synth, EveryClipHasItsLengthAndIsAudible) {
  for (const BuiltinClip& c : builtinClips()) {
    SCOPED_TRACE(c.name);
    auto s = c.make();
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(c.seconds * kSampleRate)));
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_NEAR(skytest::peak(s), sky::synth::kPeak, 1e-4f);
    EXPECT_GT(skytest::rms(s), 0.05f) << "too quiet to hear";
  }
}

TEST(Synth, OneShotsEndAtSilenceAndLoopsWrapWithoutAJump) {
  for (const BuiltinClip& c : builtinClips()) {
    SCOPED_TRACE(c.name);
    auto s = c.make();
    if (!c.loops) {
      EXPECT_LT(std::abs(s.back()), 0.01f) << "a one-shot that stops mid-wave clicks";
      continue;
    }
    // The wrap from the last sample to the first must look like any other step of the clip.
    float largestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  }
}

TEST(Synth, EngineLayersSoundAtTheirFundamental) {
  struct Case {
    const char* name;
    std::vector<float> (*make)();
    float hz;
  };
  const Case cases[] = {{"engine-idle", sky::synth::engineIdle, sky::synth::kEngineIdleHz},
                        {"engine-low", sky::synth::engineLow, sky::synth::kEngineLowHz},
                        {"engine-high", sky::synth::engineHigh, sky::synth::kEngineHighHz}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = c.make();
    s.resize(kSampleRate / 2);  // half a second holds enough strokes
    // Searched from well below to well below the strokes' body ring, which is not the pitch.
    EXPECT_NEAR(skytest::fundamentalHz(s, kSampleRate, c.hz * 0.5f, c.hz * 2.2f), c.hz, c.hz * 0.05f);
  }
}

// A steady drone repeats itself stroke for stroke; the engine layers vary, and the on-load layer
// is harder and brighter than the off-load one at the same stroke rate.
TEST(Synth, EngineStrokesVaryAndLoadSoundsHarderThanOverrun) {
  auto strokeSpread = [](const std::vector<float>& s, float hz) {
    const size_t period = static_cast<size_t>(kSampleRate / hz);
    std::vector<float> energies;
    for (size_t at = 0; at + period <= s.size(); at += period)
      energies.push_back(skytest::rms(std::vector<float>(s.begin() + at, s.begin() + at + period)));
    float mean = 0, sq = 0;
    for (float e : energies) mean += e;
    mean /= energies.size();
    for (float e : energies) sq += (e - mean) * (e - mean);
    return std::sqrt(sq / energies.size()) / mean;  // coefficient of variation
  };
  // High-frequency share: energy of the first difference over the energy of the signal.
  auto brightness = [](const std::vector<float>& s) {
    double d = 0, e = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
      e += double(s[i]) * s[i];
    }
    return d / e;
  };
  auto steady = sky::synth::engineTone({.fundamentalHz = 40.0f, .seconds = 2.0f});
  EXPECT_LT(strokeSpread(steady, 40.0f), 0.01f) << "the measure sees a drone as steady";
  EXPECT_GT(strokeSpread(sky::synth::engineIdle(), sky::synth::kEngineIdleHz), 0.1f);
  EXPECT_GT(strokeSpread(sky::synth::engineLow(), sky::synth::kEngineLowHz), 0.1f);
  EXPECT_GT(strokeSpread(sky::synth::engineHigh(), sky::synth::kEngineHighHz), 0.05f);
  EXPECT_GT(brightness(sky::synth::engineHigh()), 1.5 * brightness(sky::synth::engineLow()));
}

TEST(Synth, SameSettingsGiveTheSameSound) {
  const sky::synth::NoiseBand band{.lowHz = 500.0f, .highHz = 5000.0f, .seed = 7};
  const sky::synth::NoiseBand other{.lowHz = 500.0f, .highHz = 5000.0f, .seed = 8};
  auto a = sky::synth::noise(band, 0.1f);
  EXPECT_EQ(a, sky::synth::noise(band, 0.1f));
  EXPECT_NE(a, sky::synth::noise(other, 0.1f));
  EXPECT_EQ(sky::synth::coin(), sky::synth::coin());
}

TEST(Synth, MakeLoopShortensByTheFadeAndNormaliseLeavesSilenceAlone) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  sky::synth::makeLoop(ramp, 10);
  ASSERT_EQ(ramp.size(), 90u);
  EXPECT_FLOAT_EQ(ramp.front(), 90.0f);  // continues where the kept part ends
  EXPECT_FLOAT_EQ(ramp.back(), 89.0f);

  std::vector<float> silence(64, 0.0f);
  sky::synth::normalise(silence);
  EXPECT_EQ(skytest::peak(silence), 0.0f);
}

}  // namespace
