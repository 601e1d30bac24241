// SPDX-License-Identifier: MIT
#pragma once
// A recorded ride: a header that says what it was recorded on, every frame's time
// step with the input that frame received, and the outcome the recording saw.
//
// File layout (little endian):
//   "SKYREPLY" (8 bytes), format version (u16), then the body, then an FNV-1a 64
//   checksum of everything before it (8 bytes).
//   body: level, bike (varint), tuning hash, course hash (u64), level clock start (f32),
//         engine clocks (time, unscaled time as f64; frame count varint; accumulator f64;
//         time scale f32), start pose (7 × f32: x y z, qw qx qy qz),
//         frame count (varint), frame records, outcome (finished u8, time ms varint,
//         final pose 7 × f32).
//   frame record, first byte:
//     0x00..0x7F   one frame without input; step = last step + (byte - 64) × 0.1 ms
//     0x80 n       n frames without input, each with the last step (run length)
//     0x81 d ...   one frame with input: step change d (zigzag varint, 0.1 ms units),
//                  event count (varint), events
//     0x82 f ...   one frame with input and a step given as raw f32 bits, count, events
//     0x83 f       one frame without input, step as raw f32 bits
// Steps that are whole 0.1 ms cost a byte a frame; others (the headless 1/60 s) are
// stored exactly and cost nothing while they repeat.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"

namespace sky {

constexpr std::uint16_t kReplayFormatVersion = 2;

struct ReplayPose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  bool operator==(const ReplayPose&) const = default;
};

struct ReplayHeader {
  std::uint16_t version = kReplayFormatVersion;
  int level = 0;
  int bike = 0;                    ///< bike index, 0..6
  std::uint64_t tuningHash = 0;    ///< the bike's tuning the ride was recorded with
  std::uint64_t courseHash = 0;    ///< the level's course
  float levelClockStart = 0.0f;    ///< level clock start value (s)
  double time = 0.0, unscaledTime = 0.0;  ///< engine clocks at the first frame (s)
  long frameCount = 0;
  double accumulator = 0.0;        ///< scaled time not yet stepped (s)
  float timeScale = 1.0f;
  ReplayPose start;                ///< the bike as the ride began
  bool operator==(const ReplayHeader&) const = default;
};

struct ReplayFrame {
  float step = 0.0f;  ///< real seconds of this frame, as passed to Engine::frame
  std::vector<InputEvent> events;
  bool operator==(const ReplayFrame&) const = default;
};

struct ReplayOutcome {
  bool finished = false;
  long timeMs = 0;  ///< level clock at the finish line (ms); 0 when not finished
  ReplayPose pose;  ///< the bike after the last frame
  bool operator==(const ReplayOutcome&) const = default;
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayFrame> frames;
  ReplayOutcome outcome;
  bool operator==(const Replay&) const = default;
};

/// Rounds a real frame time to the 0.1 ms grid that costs one byte a frame.
float quantizeFrameStep(float seconds);

std::string encodeReplay(const Replay& replay);
/// Decodes `bytes`; on failure returns nothing and sets `error` (what is wrong, at which byte).
std::optional<Replay> decodeReplay(std::string_view bytes, std::string& error);

/// Writes through a temporary file and a rename, so a kill leaves the old file or the new one.
bool writeReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& error);
/// Reads and decodes; errors name the file.
std::optional<Replay> readReplayFile(const std::filesystem::path& file, std::string& error);

/// FNV-1a 64 over `bytes`, continuing from `seed` (content hashes use it too).
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace sky
