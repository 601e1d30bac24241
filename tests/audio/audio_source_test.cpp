// SPDX-License-Identifier: MIT
// An audio source's values reach the voice playing now, across stops and restarts, and a
// silent source answers that it is not playing.
#include <gtest/gtest.h>

#include <functional>

#include "core/fixture.h"
#include "platform/core/audio_source.h"

namespace {

TEST(AudioSourceApply, EveryChangeReachesThePlayingVoice) {
  skytest::EngineFixture f;
  sky::Engine& engine = f.start();
  auto& device = static_cast<sky::SilentAudioBackend&>(engine.audio());
  device.defaultLength = 100.0f;  // s: nothing ends during the test
  device.setGroupVolume(sky::SoundGroup::Music, 0.5f);
  auto* s = engine.scene().createObject("Engine")->addComponent<sky::AudioSource>();
  s->clip.name = "idle";
  s->loop = true;
  s->volume = 0.5f;
  s->play();
  struct Step {
    const char* what;
    std::function<void()> change;
    float gain;  // heard on the source's voice afterwards
  };
  const Step steps[] = {
      {"started", [] {}, 0.5f},
      {"quieter", [&] { s->volume = 0.3f; }, 0.3f},
      {"unchanged", [] {}, 0.3f},
      {"muted", [&] { s->mute = true; }, 0.0f},
      {"unmuted", [&] { s->mute = false; }, 0.3f},
      {"other group", [&] { s->group = sky::SoundGroup::Music; }, 0.15f},
      {"restarted louder", [&] { s->stop(), s->volume = 0.8f, s->play(); }, 0.4f},
      {"back to the old voice's values", [&] { s->volume = 0.3f; }, 0.15f},
      {"stopped, changed, restarted", [&] { s->stop(), s->volume = 0.6f, s->play(), s->volume = 0.9f; }, 0.45f},
  };
  sky::AudioSource* quiet = engine.scene().createObject("Quiet")->addComponent<sky::AudioSource>();
  EXPECT_FALSE(quiet->isPlaying()) << "never started";
  quiet->clip.name = "blip";
  quiet->playOneShot(quiet->clip);
  EXPECT_TRUE(quiet->isPlaying()) << "a one-shot sounds without a main voice";
  for (const Step& st : steps) {
    st.change();
    s->apply();
    ASSERT_NE(s->voice(), 0u) << st.what;
    EXPECT_FLOAT_EQ(device.mixedGain(s->voice()), st.gain) << st.what;
  }
}

}  // namespace
