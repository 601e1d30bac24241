// SPDX-License-Identifier: MIT
#include "game/ghost_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/prefs/quarantine.h"
#include "platform/replay/replay_format.h"

namespace game {

namespace {

// Turns a recorded run into a checksummed byte string and back, keeps it on disk, and works out
// poses for a given ride time. Writer and Reader are two halves of one layout, so encodeGhost and
// decodeGhost must change together, along with kGhostFormatVersion. A load clears old temporaries,
// reads and decodes the file, then sorts the outcome into loaded, absent, another version or
// damaged. ghostPoseAt searches by time and so relies on the order of samples that decodeGhost
// enforces.
constexpr char kMagic[8] = {'S', 'K', 'Y', 'G', 'H', 'O', 'S', 'T'};
constexpr float kMillimetre = 0.001f;       // m per stored position step
constexpr float kRotationStep = 32767.0f;   // stored rotation component of 1.0

class Writer {
 public:
  void bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  template <class T>
  void le(T v) {
    // Shifting emits the low byte first whatever the host's byte order: 0x0102 as a u16 becomes 02
    // 01.
    for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
  }
  void f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    le(u);
  }
  void i16(float v) {
    // Clamping comes before the narrowing cast, which would otherwise wrap. A part 40 m from the
    // root is 40000 steps, is stored as 32767 and reads back as 32.767 m.
    const long r = std::lround(std::clamp(v, -32767.0f, 32767.0f));
    le(static_cast<std::uint16_t>(static_cast<std::int16_t>(r)));
  }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  // Keeps a view and a reference, so both the bytes and the error string must outlive the reader.
  Reader(std::string_view b, std::string& error) : b_(b), error_(error) {}
  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  bool fail(const std::string& what) {
    // Only the first failure sets the message. Later reads then return zero or empty without
    // moving on, so a caller can read several fields and test ok() once.
    if (ok_) error_ = fmt::format("{} at byte {}", what, at_);
    ok_ = false;
    return false;
  }
  template <class T>
  T le(const char* what) {
    // Subtracting from the size cannot wrap, because at_ never passes the end; adding to at_ could
    // overflow for a huge length in take.
    if (!ok_ || b_.size() - at_ < sizeof(T)) return fail(std::string("ends inside ") + what), T{};
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += sizeof(T);
    return static_cast<T>(v);
  }
  float f32(const char* what) {
    const std::uint32_t u = le<std::uint32_t>(what);
    float f;
    std::memcpy(&f, &u, 4);
    if (ok_ && !std::isfinite(f)) fail(std::string(what) + " is not a finite number");
    return f;
  }
  // The step through int16_t restores the sign: stored 0xFFFF becomes -1, not 65535.
  float i16(const char* what) { return static_cast<float>(static_cast<std::int16_t>(le<std::uint16_t>(what))); }
  std::string_view take(std::size_t n, const char* what) {
    if (!ok_ || b_.size() - at_ < n) return fail(std::string("ends inside ") + what), std::string_view{};
    std::string_view s = b_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::string_view b_;
  std::string& error_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

glm::quat readRotation(Reader& r, bool small) {
  glm::quat q;
  if (small) {
    q.w = r.i16("a part's rotation") / kRotationStep;
    q.x = r.i16("a part's rotation") / kRotationStep;
    q.y = r.i16("a part's rotation") / kRotationStep;
    q.z = r.i16("a part's rotation") / kRotationStep;
  } else {
    q.w = r.f32("the root's rotation");
    q.x = r.f32("the root's rotation");
    q.y = r.f32("the root's rotation");
    q.z = r.f32("the root's rotation");
  }
  const float len = glm::length(q);
  // Rounding to 16 bits leaves lengths slightly off 1, so a wide band is accepted and then
  // normalized. An all-zero rotation fails here, before normalize could divide by zero. The
  // negated test also refuses a NaN length.
  if (r.ok() && !(len > 0.5f && len < 1.5f)) r.fail("a rotation that is not a unit quaternion");
  return r.ok() ? glm::normalize(q) : glm::quat(1, 0, 0, 0);
}

// Removes "<name>.tmp-<pid>" files a killed write left beside `file`.
void removeStaleTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  // The prefix stops before the process id, so leftovers of earlier processes match as well. Any
  // filesystem error, such as a folder that doesn't exist yet, ends the loop quietly.
  const std::string prefix = file.filename().string() + ".tmp-";
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && it->is_regular_file(ec)) std::filesystem::remove(it->path(), ec);
  }
}

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    // A write may take only part of the buffer, so the loop moves on by what was accepted. An
    // interrupted call is retried; a result of zero counts as failure, which keeps the loop from
    // spinning.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

std::filesystem::path ghostFile(const std::filesystem::path& dataFolder, int level, int bike) {
  // The index counts from 0 and the name from 1: level 1 with bike index 0 gives
  // "level1.bike1.ghost".
  return dataFolder / kGhostFolder / fmt::format("level{}.bike{}.ghost", level, bike + 1);
}

std::string encodeGhost(const GhostRun& run) {
  Writer w;
  w.bytes(kMagic, sizeof kMagic);
  w.le(kGhostFormatVersion);
  w.le(static_cast<std::uint16_t>(run.level));
  w.le(static_cast<std::uint16_t>(run.bike));
  w.le(run.courseHash);
  w.le(run.tuningHash);
  w.le(static_cast<std::uint32_t>(std::clamp<long>(run.timeMs, 0, 0xffffffffL)));
  w.le(static_cast<std::uint16_t>(run.parts.size()));
  for (const std::string& p : run.parts) {
    w.le(static_cast<std::uint16_t>(p.size()));
    w.bytes(p.data(), p.size());
  }
  w.le(static_cast<std::uint32_t>(run.samples.size()));
  for (const GhostSample& s : run.samples) {
    w.f32(s.time);
    for (int i = 0; i < 3; ++i) w.f32(s.root.position[i]);
    for (float c : {s.root.rotation.w, s.root.rotation.x, s.root.rotation.y, s.root.rotation.z}) w.f32(c);
    for (std::size_t k = 0; k < run.parts.size(); ++k) {
      // A sample with too few parts is padded with the identity pose, since the decoder expects
      // every sample to have the same size.
      const GhostPose p = k < s.parts.size() ? s.parts[k] : GhostPose{};
      for (int i = 0; i < 3; ++i) w.i16(p.position[i] / kMillimetre);
      const glm::quat q = glm::normalize(p.rotation);
      for (float c : {q.w, q.x, q.y, q.z}) w.i16(c * kRotationStep);
    }
  }
  // The sum is taken before it is appended, so it covers everything up to but not including
  // itself.
  const std::uint64_t sum = sky::fnv1a64(w.str());
  w.le(sum);
  return std::move(w.str());
}

std::optional<GhostRun> decodeGhost(std::string_view bytes, std::string& error, bool* otherVersion) {
  if (otherVersion) *otherVersion = false;
  Reader r(bytes, error);
  // A file shorter than the mark has already set its own error through take; the message below is
  // for a full-length mark that differs.
  if (r.take(sizeof kMagic, "the file's mark") != std::string_view(kMagic, sizeof kMagic)) {
    if (r.ok()) error = "not a ghost file (no SKYGHOST mark)";
    return std::nullopt;
  }
  const auto version = r.le<std::uint16_t>("the format version");
  if (!r.ok()) return std::nullopt;
  // Tested before the checksum, because where and how another version stores its checksum isn't
  // known here.
  if (version != kGhostFormatVersion) {
    error = fmt::format("format version {} (this build reads {})", version, kGhostFormatVersion);
    if (otherVersion) *otherVersion = true;
    return std::nullopt;
  }
  // Ten bytes have been read by now, so at least 18 are required. This also keeps the size
  // subtraction below from wrapping.
  if (bytes.size() < 8 + r.at()) {
    error = "ends before its checksum";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  std::uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= std::uint64_t(static_cast<unsigned char>(bytes[body.size() + i])) << (8 * i);
  if (sky::fnv1a64(body) != stored) {
    error = "checksum does not match: the file is damaged";
    return std::nullopt;
  }
  // A second reader over the body alone keeps fields from running into the checksum, and its
  // offsets still equal those in the file.
  Reader b(body, error);
  b.take(sizeof kMagic + 2, "the header");
  GhostRun run;
  run.level = b.le<std::uint16_t>("the level");
  run.bike = b.le<std::uint16_t>("the bike");
  run.courseHash = b.le<std::uint64_t>("the course hash");
  run.tuningHash = b.le<std::uint64_t>("the tuning hash");
  run.timeMs = b.le<std::uint32_t>("the finish time");
  const std::size_t parts = b.le<std::uint16_t>("the part count");
  if (b.ok() && parts > kGhostMaxParts) b.fail(fmt::format("{} parts (at most {})", parts, kGhostMaxParts));
  for (std::size_t k = 0; b.ok() && k < parts; ++k) {
    const std::size_t n = b.le<std::uint16_t>("a part's path length");
    if (b.ok() && (n == 0 || n > kGhostMaxPathBytes)) b.fail(fmt::format("a part path of {} bytes", n));
    run.parts.emplace_back(b.take(n, "a part's path"));
  }
  const std::size_t samples = b.le<std::uint32_t>("the sample count");
  if (b.ok() && samples > kGhostMaxSamples) b.fail(fmt::format("{} samples (at most {})", samples, kGhostMaxSamples));
  // Every sample has a fixed size: a count the bytes cannot hold is refused before reserving.
  const std::size_t sampleBytes = 4 + 12 + 16 + parts * 14;
  // With 2 parts a sample takes 4 + 12 + 16 + 28 = 60 bytes, so 600 remaining bytes hold 10
  // samples and a count of 11 is refused.
  if (b.ok() && (body.size() - b.at()) / sampleBytes < samples) b.fail(fmt::format("{} samples do not fit in the file", samples));
  if (b.ok()) run.samples.reserve(samples);
  for (std::size_t s = 0; b.ok() && s < samples; ++s) {
    GhostSample g;
    g.time = b.f32("a sample's time");
    // Equal neighbouring times pass; only a step backwards or a negative time is refused.
    if (b.ok() && (g.time < 0 || (!run.samples.empty() && g.time < run.samples.back().time)))
      b.fail("sample times must rise from 0");
    for (int i = 0; i < 3; ++i) g.root.position[i] = b.f32("the root's position");
    g.root.rotation = readRotation(b, false);
    g.parts.resize(parts);
    for (GhostPose& p : g.parts) {
      for (int i = 0; i < 3; ++i) p.position[i] = b.i16("a part's position") * kMillimetre;
      p.rotation = readRotation(b, true);
    }
    run.samples.push_back(std::move(g));
  }
  // The size test above lets surplus bytes through, so they are caught here.
  if (b.ok() && b.at() != body.size()) b.fail("unexpected bytes after the last sample");
  if (!b.ok()) return std::nullopt;
  return run;
}

bool writeGhostFile(const std::filesystem::path& file, const GhostRun& run, std::string& error,
                    const std::function<void()>& midWrite) {
  const std::string bytes = encodeGhost(run);
  const std::filesystem::path folder = file.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    // Creates just the last folder level, so the data folder must exist. EEXIST is accepted
    // because another process may create the folder between the test and this call.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = folder.string() + ": cannot be created: " + std::strerror(errno);
      return false;
    }
  }
  std::filesystem::path tmp = file;
  // The suffix must keep the form removeStaleTemporaries looks for, or leftovers of a killed write
  // would stay.
  tmp += ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = tmp.string() + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  const std::size_t half = bytes.size() / 2;
  bool ok = writeAll(fd, bytes.data(), half);
  if (ok && midWrite) midWrite();
  // The data is synced before the rename; otherwise a power cut could leave the new name on
  // incomplete contents.
  ok = ok && writeAll(fd, bytes.data() + half, bytes.size() - half) && ::fsync(fd) == 0;
  // Saved now because close, and the removal further down, may overwrite errno.
  const int writeErrno = errno;
  // close stands first so that the descriptor is released even when a write has failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    error = tmp.string() + ": cannot be written: " + std::strerror(writeErrno);
    std::filesystem::remove(tmp, ec);
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = file.string() + ": cannot be replaced: " + std::strerror(errno);
    std::filesystem::remove(tmp, ec);
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

GhostLoadResult loadGhostFile(const std::filesystem::path& file) {
  GhostLoadResult out;
  removeStaleTemporaries(file);
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // The result still has its default status, Missing, and no message: having no ghost yet is an
  // ordinary case.
  if (ec || status.type() == std::filesystem::file_type::not_found) return out;
  std::string error;
  std::string bytes;
  if (status.type() != std::filesystem::file_type::regular) {
    error = "not a regular file";
  } else if (const auto size = std::filesystem::file_size(file, ec); ec || size > kGhostMaxFileBytes) {
    error = ec ? "its size cannot be read" : fmt::format("{} bytes (at most {})", size, kGhostMaxFileBytes);
  } else {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) error = "cannot be read";
    bytes = text.str();
  }
  bool otherVersion = false;
  // An empty file gets this far without an error and fails in decodeGhost at byte 0, so it ends up
  // as Damaged.
  if (error.empty()) out.run = decodeGhost(bytes, error, &otherVersion);
  if (out.run) {
    out.status = GhostLoad::Loaded;
    return out;
  }
  if (otherVersion) {
    // Sound, only not ours to read: the next finish replaces it.
    out.status = GhostLoad::OtherVersion;
    out.message = file.string() + ": " + error;
    return out;
  }
  out.status = GhostLoad::Damaged;
  if (status.type() != std::filesystem::file_type::regular) {
    out.message = file.string() + ": " + error + "; left where it is";
    return out;
  }
  // Reached only for regular files; if moving fails, the message carries that reason beside the
  // decoding error.
  const sky::QuarantineResult moved = sky::moveAside(file, std::time(nullptr));
  out.setAsideTo = moved.movedTo;
  out.message = moved.error.empty() ? file.string() + ": " + error + "; moved aside to " + moved.movedTo.filename().string()
                                    : file.string() + ": " + error + "; " + moved.error;
  return out;
}

void ghostPoseAt(const GhostRun& run, float time, GhostSample& out) {
  out.time = time;
  out.parts.resize(run.parts.size());
  // With no samples, out.root keeps whatever the caller had in it.
  if (run.samples.empty()) return;
  // Finds the first sample strictly later than time. With samples at 1.0 s and 1.05 s, a time of
  // 1.02 s gives f = 0.02 / 0.05 = 0.4. Before the first sample or after the last, a and b are the
  // same sample, so span is 0 and f stays 0 without a division.
  auto after = std::upper_bound(run.samples.begin(), run.samples.end(), time,
                                [](float t, const GhostSample& s) { return t < s.time; });
  const GhostSample& b = after == run.samples.end() ? run.samples.back() : *after;
  const GhostSample& a = after == run.samples.begin() ? b : *(after - 1);
  const float span = b.time - a.time;
  const float f = span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 0.0f;
  auto blend = [f](const GhostPose& p, const GhostPose& q) {
    return GhostPose{glm::mix(p.position, q.position, f), glm::slerp(p.rotation, q.rotation, f)};
  };
  out.root = blend(a.root, b.root);
  for (std::size_t k = 0; k < out.parts.size(); ++k)
    out.parts[k] = k < a.parts.size() && k < b.parts.size() ? blend(a.parts[k], b.parts[k]) : GhostPose{};
}

}  // namespace game
