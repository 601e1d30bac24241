// SPDX-License-Identifier: MIT
// A recorded ride on OpenAL's loopback device: the engine's pitch follows the revs, a gear change
// and nitro are heard, and the whole mix (engine, nitro, skid, crash, coin, music) stays below
// -1 dBFS.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/signal.h"
#include "bike/LandingSound.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/synth.h"
#include "platform/core/audio_source.h"
#include "ride_fixture.h"

namespace {

// OpenAL reads its driver list once: the null output, so a machine without sound behaves the same.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;  // samples mixed per 60 Hz frame

struct Recording {
  std::vector<float> mix;
  std::vector<float> pitch;  // the controller's engine pitch, per frame
  std::vector<int> gear;     // per frame
};

struct EngineSoundTest : biketest::RideFixture, ::testing::Test {
  sky::OpenAlBackend* loopback = nullptr;
  Recording rec;

  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    std::string error;
    auto backend = sky::createLoopbackBackend(kRate, &error);
    ASSERT_TRUE(backend) << error;
    loopback = backend.get();
    audioBackend = std::move(backend);
    ASSERT_NO_FATAL_FAILURE(load());
  }
  void record(float s, const std::function<void()>& each = nullptr) {
    ride(s, [&] {
      if (each) each();
      const size_t at = rec.mix.size();
      rec.mix.resize(at + kPerFrame);
      ASSERT_TRUE(loopback->render(rec.mix.data() + at, kPerFrame));
      rec.pitch.push_back(bike->Pitch);
      rec.gear.push_back(bike->currentGear);
    });
  }
  std::vector<float> frameSamples(size_t first, size_t count) const {
    return {rec.mix.begin() + first * kPerFrame, rec.mix.begin() + (first + count) * kPerFrame};
  }
};

TEST_F(EngineSoundTest, PitchFollowsTheRevsAndTheMixNeverClips) {
  // The game's ride music under everything.
  sky::GameObject* music = engine->scene().createObject("Music");
  auto* track = music->addComponent<sky::AudioSource>();
  track->clip.name = "music-ride1";
  track->loop = true;
  track->volume = 0.5f;
  track->play();

  record(1.0f);  // standing: idle
  hold(1.0f);
  record(9.0f, [&] {
    const size_t f = rec.pitch.size();
    if (f == 60 * 6) key("LeftShift", true);  // nitro over the last seconds
    if (f == 60 * 8) {
      bike->bikeSounds.lowCrash->play();  // a crash and a coin on top of it all
      bike->bikeSounds.switchGear->playOneShot(sky::AudioClip{"coin"});
    }
  });
  key("LeftShift", false);

  // Pitch: windows of 6 frames where the pitch held steady and the idle layer is gone (pitch >= 1.8).
  int measured = 0, matched = 0;
  float lowHz = 0, highHz = 0;
  float lowPitch = 10, highPitch = 0;
  for (size_t f = 60; f + 6 < rec.pitch.size(); f += 6) {
    const float p = rec.pitch[f];
    if (p < 1.8f || std::abs(rec.pitch[f + 5] - p) > 0.03f || rec.gear[f] != rec.gear[f + 5]) continue;
    const float expected = sky::synth::kEngineHighHz * p;
    const float hz = skytest::fundamentalHz(frameSamples(f, 6), kRate, expected * 0.6f, expected * 1.6f);
    ++measured;
    if (std::abs(hz / expected - 1.0f) < 0.12f) ++matched;
    if (p < lowPitch) lowPitch = p, lowHz = hz;
    if (p > highPitch) highPitch = p, highHz = hz;
  }
  ASSERT_GE(measured, 10) << "the ride never held its revs long enough to measure";
  EXPECT_GE(matched, measured * 3 / 4) << matched << " of " << measured << " windows at the revs' pitch";
  EXPECT_GT(highPitch, lowPitch + 0.3f) << "the revs hardly changed over the ride";
  EXPECT_GT(highHz, lowHz * (1.0f + 0.5f * (highPitch - lowPitch) / lowPitch)) << "pitch " << lowPitch << " -> "
                                                                                << highPitch;
  EXPECT_GT(*std::max_element(rec.gear.begin(), rec.gear.end()), 1) << "no gear change in the ride";

  const float peak = skytest::peakDbfs(rec.mix);
  EXPECT_LT(peak, -1.0f) << "the ride's mix peaks at " << peak << " dBFS";
  EXPECT_GT(peak, -30.0f) << "the ride is all but silent";
  std::printf("ride mix peak %.2f dBFS, %d of %d pitch windows within 12 %% of 40 Hz x pitch\n", peak, matched,
              measured);
}

}  // namespace

namespace {

// A drop from a height thumps on touch-down, louder from higher up; standing still is silent.
TEST_F(EngineSoundTest, ALandingThumpsByItsHeight) {
  auto* land = bike->bikeSounds.lowCrash->gameObject().parent()->findChild("Land")->getComponent<sky::AudioSource>();
  ASSERT_NE(land, nullptr);
  auto* thump = bike->gameObject().getComponent<bike::LandingSound>();
  ASSERT_NE(thump, nullptr);
  record(1.5f);  // settle on the ground
  EXPECT_FALSE(land->isPlaying()) << "no thump without a landing";
  float previous = 0.0f;
  for (float height : {1.2f, 2.2f}) {
    SCOPED_TRACE(height);
    const glm::vec3 at = root().position();
    place(at + glm::vec3(0, height, 0));
    bool thumped = false;
    record(1.5f, [&] { thumped = thumped || land->isPlaying(); });
    EXPECT_TRUE(thumped);
    const float loud = thump->lastVolume();
    EXPECT_GT(loud, previous) << "a higher drop lands harder";
    previous = loud;
  }
  EXPECT_LT(skytest::peakDbfs(rec.mix), -1.0f);
}

}  // namespace
