// SPDX-License-Identifier: MIT
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "audio/wav_bytes.h"

namespace {

using skytest::WavBytes;

TEST(WavReader, ReadsMonoSixteenBit) {
  std::string error;
  // The samples include both ends of the 16-bit range, which must come through unchanged, without
  // scaling or clipping.
  auto pcm = sky::parseWav(WavBytes::mono({0, 1000, -1000, 32767, -32768}, 22050), error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->sampleRate, 22050);
  EXPECT_EQ(pcm->samples, (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
  EXPECT_FLOAT_EQ(pcm->seconds(), 5.0f / 22050.0f);
}

TEST(WavReader, MixesStereoDownAndSkipsOtherChunks) {
  // An odd-sized chunk before the data is padded to an even length.
  auto bytes = WavBytes::riff().fmt(1, 2, 44100, 16).tag("LIST").u32(3).raw({'a', 'b', 'c', 0})
                   .data({100, 300, -200, -400, 32767, 32767}).b;
  std::string error;
  auto pcm = sky::parseWav(bytes, error);
  ASSERT_TRUE(pcm) << error;
  // Each left and right pair becomes its average: 100 and 300 give 200, -200 and -400 give -300.
  // The last pair adds up to 65534, more than 16 bits can hold, so the sum needs a wider type.
  EXPECT_EQ(pcm->samples, (std::vector<int16_t>{200, -300, 32767}));
}

TEST(WavReader, ReadsTheExtensibleHeaderForPcm) {
  // In the extensible header the format field holds 0xFFFE and the real format comes later, as the
  // first two bytes of the 16-byte subformat: here 1, PCM. The 40 bytes are the usual 16, a size
  // field of 2, and the 22 bytes it announces.
  auto bytes = WavBytes::riff().tag("fmt ").u32(40).u16(0xFFFE).u16(1).u32(48000).u32(96000).u16(2).u16(16)
                   .u16(22).u16(16).u32(4).u16(1).raw(std::vector<uint8_t>(14, 0)).data({5, 6}).b;
  std::string error;
  auto pcm = sky::parseWav(bytes, error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->sampleRate, 48000);
  EXPECT_EQ(pcm->samples, (std::vector<int16_t>{5, 6}));
}

TEST(WavReader, RejectsBadFilesWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Only part of the message has to match, so the wording around it may change.
    const char* reason;
  };
  // The byte offset in the last case adds up as 12 for the RIFF header and 24 for the fmt chunk
  // with its own header, so data starts at byte 36. A single 16-bit value follows it, hence 2
  // bytes of the 1000 declared.
  const Case cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
      {"AVI", WavBytes{}.tag("RIFF").u32(0).tag("AVI ").b, "not a RIFF/WAVE file"},
      {"8-bit", WavBytes::riff().fmt(1, 1, 44100, 8).data({0}).b, "only 16-bit PCM"},
      {"float", WavBytes::riff().fmt(3, 1, 44100, 32).data({0}).b, "format 3 with 32 bits"},
      {"no channels", WavBytes::riff().fmt(1, 0, 44100, 16).data({0}).b, "0 channels"},
      {"rate 0", WavBytes::riff().fmt(1, 1, 0, 16).data({0}).b, "sample rate 0 Hz"},
      {"rate huge", WavBytes::riff().fmt(1, 1, 4000000, 16).data({0}).b, "sample rate 4000000 Hz"},
      {"short fmt", WavBytes::riff().tag("fmt ").u32(4).u32(0).data({0}).b, "fmt chunk is 4 bytes"},
      {"data first", WavBytes::riff().data({1}).fmt(1, 1, 44100, 16).b, "before any fmt chunk"},
      {"no data", WavBytes::riff().fmt(1, 1, 44100, 16).b, "no data chunk"},
      {"no fmt", WavBytes::riff().b, "no fmt chunk"},
      {"cut short", WavBytes::riff().fmt(1, 1, 44100, 16).tag("data").u32(1000).u16(1).b,
       "data chunk at byte 36 declares 1000 bytes but only 2 follow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(sky::parseWav(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(WavReader, FileErrorsNameTheFile) {
  skytest::TempDir dir("sky-wav");
  std::string error;
  EXPECT_FALSE(sky::readWav(dir.path / "missing.wav", error));
  EXPECT_NE(error.find("missing.wav: cannot open"), std::string::npos) << error;

  // The file opens but ends after four bytes, so the parser's reason must appear behind the file
  // name. The error string still holds the previous message, which this call has to replace or
  // extend.
  skytest::writeFile(dir.path / "bad.wav", {'R', 'I', 'F', 'F'});
  EXPECT_FALSE(sky::readWav(dir.path / "bad.wav", error));
  EXPECT_NE(error.find("bad.wav: not a RIFF/WAVE file"), std::string::npos) << error;

  skytest::writeFile(dir.path / "good.wav", WavBytes::mono({1, 2, 3}));
  auto pcm = sky::readWav(dir.path / "good.wav", error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->samples.size(), 3u);
}

}  // namespace
