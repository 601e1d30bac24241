// SPDX-License-Identifier: MIT
#include "platform/audio/wav_reader.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace sky {
namespace {

// Turns the bytes of a RIFF/WAVE file into mono 16-bit samples. readWav() loads the file and hands
// its bytes to parseWav(), which walks the chunks, has readFormat() check the format chunk and
// passes the first data chunk to mixDown(). The format has to come before the samples, since it
// says how to split them into frames. A failure comes back as an empty result with the reason in
// the caller's error string.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t u16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Each byte is widened to 32 bits before its shift; as a plain int, a top byte of 0x80 or more
// would not fit.
uint32_t u32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool tagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

struct Format {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bits = 0;
};

bool readFormat(std::span<const uint8_t> chunk, Format& f, std::string& error) {
  if (chunk.size() < 16) return error = "fmt chunk is " + std::to_string(chunk.size()) + " bytes, needs 16", false;
  uint16_t tag = u16(chunk, 0);
  f.channels = u16(chunk, 2);
  f.sampleRate = u32(chunk, 4);
  f.bits = u16(chunk, 14);
  // The extensible header names the real format in the first two bytes of its sub-format GUID.
  if (tag == kFormatExtensible && chunk.size() >= 26) tag = u16(chunk, 24);
  if (tag != kFormatPcm || f.bits != 16)
    return error = "format " + std::to_string(tag) + " with " + std::to_string(f.bits) +
                   " bits per sample is not supported (only 16-bit PCM)",
           false;
  // mixDown() divides by the channel count, so zero has to stop here.
  if (f.channels == 0) return error = "fmt chunk says 0 channels", false;
  if (f.sampleRate == 0 || f.sampleRate > kMaxWavSampleRate)
    return error = "sample rate " + std::to_string(f.sampleRate) + " Hz is out of range", false;
  return true;
}

Pcm mixDown(std::span<const uint8_t> data, const Format& f) {
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(f.sampleRate);
  size_t frameBytes = 2u * f.channels;
  size_t frames = data.size() / frameBytes;  // a trailing partial frame is dropped
  pcm.samples.reserve(frames);
  for (size_t i = 0; i < frames; ++i) {
    // An int holds even the widest sum: 65535 channels at -32768 give -2147450880. Stereo samples
    // 100 and -50 average to 25, and the division rounds toward zero.
    int sum = 0;
    for (size_t c = 0; c < f.channels; ++c) sum += static_cast<int16_t>(u16(data, i * frameBytes + 2 * c));
    pcm.samples.push_back(static_cast<int16_t>(sum / f.channels));
  }
  return pcm;
}

}  // namespace

std::optional<Pcm> parseWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
    return error = "not a RIFF/WAVE file", std::nullopt;
  std::optional<Format> format;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = u32(bytes, at + 4);
    size_t body = at + 8;
    bool isData = tagIs(bytes, at, "data");
    // The loop condition guarantees body <= bytes.size(), so the subtraction cannot wrap.
    // Comparing with what is left also keeps subspan() below within its bounds.
    if (size > bytes.size() - body)
      return error = std::string(isData ? "data" : "a") + " chunk at byte " + std::to_string(at) + " declares " +
                     std::to_string(size) + " bytes but only " + std::to_string(bytes.size() - body) + " follow",
             std::nullopt;
    auto chunk = bytes.subspan(body, size);
    if (tagIs(bytes, at, "fmt ")) {
      Format f;
      if (!readFormat(chunk, f, error)) return std::nullopt;
      format = f;
    } else if (isData) {
      if (!format) return error = "data chunk comes before any fmt chunk", std::nullopt;
      return mixDown(chunk, *format);
    }
    // A 5-byte chunk at 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26. Chunks
    // other than format and data are skipped this way.
    at = body + size + (size & 1u);  // chunks are padded to an even length
  }
  return error = format ? "no data chunk" : "no fmt chunk", std::nullopt;
}

std::optional<Pcm> readWav(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return error = file.string() + ": cannot open", std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return error = file.string() + ": read failed", std::nullopt;
  auto pcm = parseWav(bytes, error);
  // parseWav() knows no file name, so the path is put in front here.
  if (!pcm) error = file.string() + ": " + error;
  return pcm;
}

}  // namespace sky
