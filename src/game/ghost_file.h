// SPDX-License-Identifier: MIT
#pragma once
// The best run of a level on one bike, kept as poses for the ghost that rides along later.
// One file per level and bike in the data folder's ghosts/ ("level1.bike1.ghost").
//
// File layout (little endian):
//   "SKYGHOST" (8 bytes), format version (u16), level (u16), bike index (u16),
//   course hash, tuning hash (u64 each), finish time ms (u32),
//   part count (u16), per part its path below the bike's root (u16 length, bytes),
//   sample count (u32), per sample: ride time (f32 s), root position (3 × f32 m),
//   root rotation (4 × f32: w x y z), per part its pose in the root's frame
//   (position 3 × i16 mm, rotation 4 × i16 in 1/32767), then an FNV-1a 64 checksum
//   of everything before it (8 bytes).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

constexpr std::uint16_t kGhostFormatVersion = 1;
constexpr const char* kGhostFolder = "ghosts";
constexpr std::size_t kGhostMaxParts = 256;        ///< drawn parts of one bike and rider
constexpr std::size_t kGhostMaxPathBytes = 512;    ///< bytes of one part's path
constexpr std::size_t kGhostMaxSamples = 72000;    ///< an hour at 20 samples a second
constexpr std::uintmax_t kGhostMaxFileBytes = 64u << 20;  ///< larger files are not read (bytes)

struct GhostPose {
  glm::vec3 position{0};           ///< m
  glm::quat rotation{1, 0, 0, 0};
};

struct GhostSample {
  float time = 0.0f;               ///< s of ride time since the level clock started
  GhostPose root;                  ///< the bike's root in the world
  std::vector<GhostPose> parts;    ///< each drawn part in the root's frame, in `GhostRun::parts` order
};

struct GhostRun {
  int level = 0;
  int bike = 0;                    ///< bike index, 0..6
  std::uint64_t courseHash = 0;
  std::uint64_t tuningHash = 0;
  long timeMs = 0;                 ///< the run's finish time
  std::vector<std::string> parts;  ///< paths of the drawn parts below the bike's root
  std::vector<GhostSample> samples;  ///< ride times rising
};

/// "ghosts/level<L>.bike<N>.ghost" below `dataFolder` (N is the bike number, index + 1).
std::filesystem::path ghostFile(const std::filesystem::path& dataFolder, int level, int bike);

std::string encodeGhost(const GhostRun& run);
/// Decodes `bytes`; on failure returns nothing and sets `error` (what is wrong, at which byte).
/// `otherVersion` is set when the file is sound but of another format version.
std::optional<GhostRun> decodeGhost(std::string_view bytes, std::string& error, bool* otherVersion = nullptr);

/// Writes through a temporary file in the same folder, synced, then renamed over `file`,
/// so a kill leaves the old file or the new one. Creates the folder (mode 0700) when missing.
/// `midWrite`, when set, runs once after half the bytes are in the temporary file (tests
/// end the process there).
bool writeGhostFile(const std::filesystem::path& file, const GhostRun& run, std::string& error,
                    const std::function<void()>& midWrite = {});

enum class GhostLoad { Loaded, Missing, OtherVersion, Damaged };

struct GhostLoadResult {
  GhostLoad status = GhostLoad::Missing;
  std::optional<GhostRun> run;
  std::string message;                 ///< why it is not loaded (names the file)
  std::filesystem::path setAsideTo;    ///< where a damaged file went
};

/// Reads `file`. A damaged one (unreadable, truncated, failing its checksum) is renamed to
/// "<file>.corrupt-<UTC time>", never deleted; temporary files a kill left behind are removed.
GhostLoadResult loadGhostFile(const std::filesystem::path& file);

/// The pose at `time` between the two samples around it; before the first or after the last
/// sample the ghost holds that sample's pose. `out.parts` gets one pose per part.
void ghostPoseAt(const GhostRun& run, float time, GhostSample& out);

}  // namespace game
