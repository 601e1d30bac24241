// SPDX-License-Identifier: MIT
#include "platform/audio/openal_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/signal.h"
#include "platform/audio/synth.h"

namespace {

// OpenAL reads its driver list once, on first use: choose the null output before any test
// touches it, so the device factory behaves the same on a desk and on a CI machine without sound.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

constexpr int kRate = 44100;      // Hz; the clips' own rate, so pitch 1 needs no resampling
constexpr float kSilent = 1e-5f;  // peak below this is silence
constexpr float kSettle = 0.01f;  // s; OpenAL ramps gain and pitch changes over a few ms

// Gives each test its own backend that mixes into memory instead of a sound device. Sound moves on
// only as far as render() asks for samples, so the tests control time exactly and never have to
// wait.
class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    std::string error;
    audio = sky::createLoopbackBackend(kRate, &error);
    ASSERT_TRUE(audio) << error;
  }

  // Advances the mix by `seconds` and returns the samples produced, so a call made only to let
  // time pass may drop the result. The count is rounded to a whole sample: 0.05 s gives 2205.
  std::vector<float> render(float seconds) {
    std::vector<float> out(static_cast<size_t>(std::lround(seconds * kRate)));
    EXPECT_TRUE(audio->render(out.data(), static_cast<int>(out.size())));
    return out;
  }

  std::unique_ptr<sky::OpenAlBackend> audio;
};

TEST_F(Loopback, PlaysAClipIntoTheMix) {
  EXPECT_LT(skytest::peak(render(0.05f)), kSilent) << "nothing plays yet";
  sky::VoiceId v = audio->play("coin", {});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(audio->isPlaying(v));
  EXPECT_GT(skytest::rms(render(0.1f)), 0.05f);
}

TEST_F(Loopback, UnknownClipsGetNoVoice) {
  EXPECT_EQ(audio->play("no-such-clip", {}), 0u);
  EXPECT_EQ(audio->play("", {}), 0u);
  EXPECT_EQ(audio->clipLength("no-such-clip"), 0.0f);
  // Id 0 is what play() returns on failure, so asking about it must be harmless and answer no.
  EXPECT_FALSE(audio->isPlaying(0));
}

TEST_F(Loopback, ClipLengthsAreTheClipsOwn) {
  for (const auto& c : sky::synth::builtinClips())
    EXPECT_NEAR(audio->clipLength(c.name), c.seconds, 1.0f / kRate) << c.name;
}

TEST_F(Loopback, ListenerPauseSilencesAndResumeRestores) {
  sky::VoiceId engine = audio->play("engine-idle", {.loop = true});
  render(0.1f);
  audio->setListenerPaused(true);
  EXPECT_TRUE(audio->listenerPaused());
  render(kSettle);  // the fade-out OpenAL applies to a pause
  EXPECT_LT(skytest::peak(render(0.2f)), kSilent);
  EXPECT_TRUE(audio->isPlaying(engine)) << "a paused voice holds where it is";

  // A sound started during the pause waits for the resume too.
  sky::VoiceId coin = audio->play("coin", {});
  EXPECT_TRUE(audio->isPlaying(coin));
  // Ticks go on while the listener is paused. Both voices must still be alive after the resume, so
  // a tick may not retire a voice that the pause is merely holding.
  audio->tick(0.2f);
  EXPECT_LT(skytest::peak(render(0.1f)), kSilent);

  audio->setListenerPaused(false);
  EXPECT_GT(skytest::rms(render(0.1f)), 0.05f);
  EXPECT_TRUE(audio->isPlaying(engine));
  EXPECT_TRUE(audio->isPlaying(coin));
}

TEST_F(Loopback, EnginePitchFollowsTheSource) {
  sky::VoiceId v = audio->play("engine-high", {.loop = true});
  const float window = 0.5f;  // s
  // The search runs from 15 to 400 Hz, which at this rate means lags of 2940 down to 110 samples.
  // The half-second window holds 22050 samples, several times the longest lag.
  float atOne = skytest::fundamentalHz(render(window), kRate, 15.0f, 400.0f);
  EXPECT_NEAR(atOne, sky::synth::kEngineHighHz, 2.0f);
  for (float pitch : {2.0f, 3.5f}) {
    SCOPED_TRACE(pitch);
    audio->update(v, {.pitch = pitch, .loop = true});
    render(kSettle);
    float hz = skytest::fundamentalHz(render(window), kRate, 15.0f, 400.0f);
    // The pitch is compared with the measured base frequency, not the nominal one, so an offset in
    // the first measurement is not mistaken for a pitch error.
    EXPECT_NEAR(hz / atOne, pitch, 0.1f);
  }
}

// A music loop played across its end: the step at the wrap is no bigger than the music's own.
TEST_F(Loopback, MusicLoopsWithoutAClick) {
  for (const char* track : {"music-menu", "music-ride1", "music-ride2"}) {
    SCOPED_TRACE(track);
    const float length = audio->clipLength(track);
    ASSERT_GT(length, 5.0f);
    sky::VoiceId v = audio->play(track, {.loop = true});
    // Half a second more than the track's length, so the recording contains the wrap and some of
    // the second pass.
    auto mix = render(length + 0.5f);
    // Stop this track and let its fade run out, or its tail would be mixed into the next track's
    // recording.
    audio->stop(v);
    render(kSettle);
    const size_t wrap = static_cast<size_t>(std::lround(length * kRate));
    float largest = 0.0f, atWrap = 0.0f;
    for (size_t i = 1; i < mix.size(); ++i) {
      const float step = std::abs(mix[i] - mix[i - 1]);
      // Steps within 64 samples (about 1.5 ms) of the wrap are kept apart from the rest. The sum
      // is on the left because these are unsigned: `i > wrap - 64` would go wrong for a wrap below
      // 64.
      if (i + 64 > wrap && i < wrap + 64) atWrap = std::max(atWrap, step);
      else largest = std::max(largest, step);
    }
    EXPECT_LE(atWrap, largest);
    EXPECT_GT(skytest::rms(std::vector<float>(mix.begin() + wrap, mix.end())), 0.02f) << "still playing after the wrap";
    EXPECT_LT(skytest::peakDbfs(mix), -1.0f);
  }
}

TEST_F(Loopback, VolumeMuteAndListenerVolumeScaleTheMix) {
  // The siren is as loud in one window as in the next (the engine layers vary stroke by stroke).
  sky::VoiceId v = audio->play("siren", {.loop = true});
  // Leave the start-up ramp out of the reference level, since the later ratios are all taken
  // against it.
  render(kSettle);
  float full = skytest::rms(render(0.2f));
  audio->update(v, {.volume = 0.5f, .loop = true});
  render(kSettle);
  EXPECT_NEAR(skytest::rms(render(0.2f)) / full, 0.5f, 0.03f);
  audio->update(v, {.volume = 0.5f, .loop = true, .mute = true});
  render(kSettle);
  EXPECT_LT(skytest::peak(render(0.1f)), kSilent);
  EXPECT_TRUE(audio->isPlaying(v)) << "a muted voice keeps playing";

  // An update replaces the whole set of values. Leaving out volume and mute puts both back to
  // their defaults, which is why the final ratio is 1 and not 0.5.
  audio->update(v, {.loop = true});
  audio->setListenerVolume(0.0f);
  render(kSettle);
  EXPECT_LT(skytest::peak(render(0.1f)), kSilent);
  audio->setListenerVolume(1.0f);
  render(kSettle);
  EXPECT_NEAR(skytest::rms(render(0.2f)) / full, 1.0f, 0.03f);
}

// Each kind of sound follows its own volume, voices already sounding included, and only its own.
TEST_F(Loopback, GroupVolumesScaleOnlyTheirOwnVoices) {
  sky::VoiceId v = audio->play("siren", {.loop = true, .group = sky::SoundGroup::Engine});
  render(kSettle);
  const float full = skytest::rms(render(0.2f));
  struct Case {
    sky::SoundGroup group;
    float volume, ratio;
  } cases[] = {
      {sky::SoundGroup::Engine, 0.5f, 0.5f}, {sky::SoundGroup::Music, 0.0f, 0.5f},
      {sky::SoundGroup::Effects, 0.0f, 0.5f}, {sky::SoundGroup::Engine, 0.0f, 0.0f},
      {sky::SoundGroup::Engine, 1.0f, 1.0f},
  };
  // The cases run in order and each group keeps its last volume. Music and Effects at 0 leave the
  // ratio at the 0.5 set for Engine, and the last case returns to 1 while those two are still
  // silent.
  for (const Case& c : cases) {
    audio->setGroupVolume(c.group, c.volume);
    render(kSettle);
    EXPECT_NEAR(skytest::rms(render(0.2f)) / full, c.ratio, 0.03f) << int(c.group) << " at " << c.volume;
  }
  // A voice's own volume change keeps its group's share.
  audio->setGroupVolume(sky::SoundGroup::Engine, 0.5f);
  // The two factors multiply: 0.5 for the group times 0.5 for the voice gives 0.25 of the full
  // level.
  audio->update(v, {.volume = 0.5f, .loop = true, .group = sky::SoundGroup::Engine});
  render(kSettle);
  EXPECT_NEAR(skytest::rms(render(0.2f)) / full, 0.25f, 0.03f);
}

TEST_F(Loopback, OneShotsEndAfterTheirLengthAndFreeTheirVoice) {
  struct Case {
    const char* clip;
    float pitch;
  };
  for (Case c : {Case{"coin", 1.0f}, Case{"crash", 1.0f}, Case{"crash", 2.0f}, Case{"win", 0.5f}}) {
    SCOPED_TRACE(std::string(c.clip) + " at pitch " + std::to_string(c.pitch));
    // Pitch changes how fast the clip is read, so at pitch 2 it lasts half its length and at 0.5
    // twice its length.
    float lasts = audio->clipLength(c.clip) / c.pitch;
    sky::VoiceId v = audio->play(c.clip, {.pitch = c.pitch});
    render(0.9f * lasts);
    // render() moves the sound on and tick() moves the backend's own time, so both are given the
    // same span. At 90 % of the clip neither may have ended the voice.
    audio->tick(0.9f * lasts);
    EXPECT_TRUE(audio->isPlaying(v));
    // The remaining tenth plus a 20 ms margin takes the sound just past its end.
    render(0.1f * lasts + 0.02f);
    EXPECT_FALSE(audio->isPlaying(v));
    audio->tick(0.1f);
    // Checked after a tick: the finished voice must be back in the pool, not just silent.
    EXPECT_EQ(audio->busyVoices(), 0);
  }
}

TEST_F(Loopback, LoopsKeepPlayingAndStopEndsThem) {
  sky::VoiceId v = audio->play("gear", {.loop = true});
  // Three full lengths, so a voice that failed to loop would have ended long before the check.
  render(3.0f * audio->clipLength("gear"));
  audio->tick(0.1f);
  EXPECT_TRUE(audio->isPlaying(v));
  audio->stop(v);
  // The voice counts as ended as soon as stop() returns, while its sound still needs the settle
  // time to fade.
  EXPECT_FALSE(audio->isPlaying(v));
  render(kSettle);
  EXPECT_LT(skytest::peak(render(0.05f)), kSilent);
}

TEST_F(Loopback, StaleVoiceIdsDoNotReachTheVoiceThatReusedTheSource) {
  sky::VoiceId old = audio->play("skid", {.loop = true});
  audio->stop(old);
  sky::VoiceId fresh = audio->play("skid", {.loop = true});
  // A voice id must not come back when its source is reused; otherwise a caller holding the old id
  // would control the new sound.
  ASSERT_NE(fresh, old);
  EXPECT_FALSE(audio->isPlaying(old));
  audio->stop(old);
  // Both calls with the old id must do nothing. If either got through, the fresh voice would be
  // stopped or muted and the checks below would fail.
  audio->update(old, {.mute = true});
  EXPECT_TRUE(audio->isPlaying(fresh));
  render(kSettle);
  EXPECT_GT(skytest::rms(render(0.05f)), 0.02f) << "the fresh voice sounds, unmuted";
}

TEST_F(Loopback, AFullPoolStealsTheOldestOneShotButNeverALoop) {
  const int n = sky::OpenAlBackend::kVoices;
  sky::VoiceId loop = audio->play("siren", {.loop = true});
  std::vector<sky::VoiceId> shots;
  // With the loop already playing, n - 1 one-shots fill the pool exactly. Nothing is rendered in
  // this test, so no shot can reach its end and free a voice by itself.
  for (int i = 0; i < n - 1; ++i) shots.push_back(audio->play("win", {.volume = 0.01f}));
  ASSERT_EQ(audio->busyVoices(), n);
  sky::VoiceId extra = audio->play("coin", {});
  EXPECT_NE(extra, 0u);
  EXPECT_FALSE(audio->isPlaying(shots.front())) << "the oldest one-shot gave up its voice";
  EXPECT_TRUE(audio->isPlaying(shots.back()));
  EXPECT_TRUE(audio->isPlaying(loop));
  EXPECT_EQ(audio->busyVoices(), n);

  // The first id in the list is stale by now, its voice having been taken, so stopping it must
  // leave the others alone.
  for (sky::VoiceId v : shots) audio->stop(v);
  audio->stop(extra);
  // Together with the siren these loops fill the pool again, this time with nothing that may be
  // stolen.
  for (int i = 0; i < n - 1; ++i) ASSERT_NE(audio->play("skid", {.loop = true}), 0u);
  EXPECT_EQ(audio->play("coin", {}), 0u) << "only loops left: nothing to steal";
  EXPECT_TRUE(audio->isPlaying(loop));
}

TEST_F(Loopback, TwoBackendsInOneProcessStayApart) {
  std::string error;
  auto other = sky::createLoopbackBackend(kRate, &error);
  ASSERT_TRUE(other) << error;
  other->play("engine-high", {.loop = true});
  audio->play("engine-high", {.loop = true});
  audio->setListenerPaused(true);  // touches only this backend's voices
  render(kSettle);
  std::vector<float> out(4410);
  // Rendered after the first backend was paused and rendered, so this also shows that work on one
  // does not leave the other silent.
  other->render(out.data(), static_cast<int>(out.size()));
  EXPECT_GT(skytest::rms(out), 0.05f);
  EXPECT_LT(skytest::peak(render(0.1f)), kSilent);
}

TEST(OpenAlDevice, NoDeviceFailsWithAOneLineReason) {
  ASSERT_TRUE(kNullDriver);
  std::string error;
  auto backend = sky::createOpenAlBackend(error);
  // Only the null output is available here, and the factory must refuse it with a reason instead
  // of returning a backend nobody can hear.
  EXPECT_EQ(backend, nullptr);
  EXPECT_NE(error.find("no sound device"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
