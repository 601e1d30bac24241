// SPDX-License-Identifier: MIT
#pragma once
// Builds small WAV file images for the reader tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace skytest {

struct WavBytes {
  std::vector<uint8_t> b;

  WavBytes& tag(const char* t) {
    b.insert(b.end(), t, t + 4);
    return *this;
  }
  WavBytes& u16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  WavBytes& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
  WavBytes& raw(const std::vector<uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  /// "RIFF" size "WAVE"; the size is not checked by the reader.
  static WavBytes riff() { return WavBytes{}.tag("RIFF").u32(0).tag("WAVE"); }
  WavBytes& fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    return tag("fmt ").u32(16).u16(format).u16(channels).u32(rate).u32(rate * channels * bits / 8)
        .u16(static_cast<uint16_t>(channels * bits / 8)).u16(bits);
  }
  WavBytes& data(const std::vector<int16_t>& samples) {
    tag("data").u32(static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return *this;
  }
  /// A plain mono 16-bit file.
  static std::vector<uint8_t> mono(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
    return riff().fmt(1, 1, rate, 16).data(samples).b;
  }
};

inline void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

/// A fresh empty folder under the system temp dir, removed on destruction.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace skytest
