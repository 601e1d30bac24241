// SPDX-License-Identifier: MIT
#include "platform/audio/clip_library.h"

#include <gtest/gtest.h>

#include "audio/wav_bytes.h"
#include "platform/audio/synth.h"

namespace {

using skytest::WavBytes;

TEST(ClipLibrary, HoldsEveryBuiltinClip) {
  auto lib = sky::ClipLibrary::builtin();
  for (const auto& c : sky::synth::builtinClips()) {
    SCOPED_TRACE(c.name);
    const sky::Pcm* pcm = lib.find(c.name);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->sampleRate, sky::synth::kSampleRate);
    // A clip holds a whole number of samples, so its length may differ from the stated seconds by
    // up to one sample period.
    EXPECT_NEAR(pcm->seconds(), c.seconds, 1.0f / sky::synth::kSampleRate);
  }
  EXPECT_EQ(lib.find("no-such-clip"), nullptr);
}

TEST(ClipLibrary, WavFilesAddAndReplaceClipsAndBadOnesLoseNothing) {
  skytest::TempDir dir("sky-sounds");
  // 4410 samples at the default 44100 Hz last 0.1 s, the length expected of the new clip below.
  skytest::writeFile(dir.path / "horn.wav", WavBytes::mono(std::vector<int16_t>(4410, 1000)));
  // This one shares its name with a built-in clip but has another rate, so reading 22050 back
  // shows that the file replaced the built-in.
  skytest::writeFile(dir.path / "coin.wav", WavBytes::mono(std::vector<int16_t>(2205, 500), 22050));
  skytest::writeFile(dir.path / "crash.wav", {'j', 'u', 'n', 'k'});
  skytest::writeFile(dir.path / "notes.txt", {'x'});

  auto lib = sky::ClipLibrary::builtin();
  // This is a copy, taken before loading, so the later comparison is against the old samples and
  // not against the library's current ones.
  auto crashBefore = lib.find("crash")->samples;
  auto errors = lib.loadFolder(dir.path);

  // Of the four files only the broken WAV is reported. The text file yields neither an error nor a
  // clip.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("crash.wav: not a RIFF/WAVE file"), std::string::npos) << errors[0];
  ASSERT_NE(lib.find("horn"), nullptr);
  EXPECT_FLOAT_EQ(lib.find("horn")->seconds(), 0.1f);
  EXPECT_EQ(lib.find("coin")->sampleRate, 22050);
  EXPECT_EQ(lib.find("crash")->samples, crashBefore);
  EXPECT_EQ(lib.find("notes"), nullptr);
}

TEST(ClipLibrary, MissingFolderIsNoError) {
  auto lib = sky::ClipLibrary::builtin();
  EXPECT_TRUE(lib.loadFolder("/nonexistent/sounds").empty());
  EXPECT_TRUE(lib.loadFolder({}).empty());
}

TEST(ClipLibrary, ClipLengthsMatchWhatIsLoaded) {
  skytest::TempDir dir("sky-lengths");
  skytest::writeFile(dir.path / "horn.wav", WavBytes::mono(std::vector<int16_t>(22050, 1), 44100));
  skytest::writeFile(dir.path / "gear.wav", WavBytes::mono(std::vector<int16_t>(4000, 1), 8000));

  std::unordered_map<std::string, float> lengths;
  sky::fillClipLengths(lengths);
  EXPECT_EQ(lengths.size(), sky::synth::builtinClips().size());

  // The same map is filled again, now with the folder's files on top: 22050 samples at 44100 Hz
  // and 4000 at 8000 Hz both last 0.5 s, so the length must use each file's own rate.
  sky::fillClipLengths(lengths, dir.path);
  EXPECT_FLOAT_EQ(lengths.at("horn"), 0.5f);
  EXPECT_FLOAT_EQ(lengths.at("gear"), 0.5f);

  auto lib = sky::ClipLibrary::builtin();
  lib.loadFolder(dir.path);
  // Walking the loaded library checks that the map has an entry for each clip that can be played;
  // at() throws if a name is missing.
  for (const auto& [name, pcm] : lib.clips()) EXPECT_NEAR(lengths.at(name), pcm.seconds(), 1e-4f) << name;
}

}  // namespace
