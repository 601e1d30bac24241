// SPDX-License-Identifier: MIT
#include "platform/replay/replay_format.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace sky {

namespace {

// Two steps are the same when their bits are (the browser build's C++ library has no bit_cast).
bool sameBits(float a, float b) {
  std::uint32_t x, y;
  // Comparing the copied bits tells 0.0 from -0.0 and finds a NaN equal to itself, which == on the
  // floats would not.
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

constexpr char kMagic[8] = {'S', 'K', 'Y', 'R', 'E', 'P', 'L', 'Y'};
constexpr float kGrid = 10000.0f;          // frame steps on a 0.1 ms grid cost a byte
constexpr int kSmallDeltaBias = 64;        // one-byte frames carry step changes -64..63 units
// Bytes below 0x80 are taken by the one-byte step changes, so a new record type needs an unused
// value from 0x84 up.
constexpr std::uint8_t kRun = 0x80, kGridFrame = 0x81, kRawFrame = 0x82, kRawEmpty = 0x83;
// Sanity limits: far above any ride, low enough that a damaged count cannot exhaust memory.
constexpr std::uint64_t kMaxFrames = 50'000'000;  // about 9 days at 60 frames a second
constexpr std::uint64_t kMaxEventsPerFrame = 4096;
constexpr std::uint64_t kMaxName = 256;           // bytes of a key, axis or object path
constexpr std::uint64_t kMaxTouches = 32;
constexpr float kMaxStep = 60.0f;                 // s; the engine caps frames far below this

// True if the step survives a round trip through whole 0.1 ms units bit for bit. 0.0167 s gives
// 167 units and comes back equal; 1/60 s also rounds to 167 but comes back as 0.0167, so it must
// be stored raw. The product is taken in double to keep float rounding out of the unit count.
bool onGrid(float step, std::int64_t& units) {
  if (!std::isfinite(step) || step < 0.0f || step > kMaxStep) return false;
  units = std::llround(static_cast<double>(step) * kGrid);
  return static_cast<float>(units) / kGrid == step;
}

// The decoder rebuilds steps with this division, so it must stay the same as the one in onGrid, or
// steps accepted there would decode to other values.
float fromGrid(std::int64_t units) { return static_cast<float>(units) / kGrid; }

class Writer {
 public:
  std::string out;
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) { raw(&v, 2); }
  void u64(std::uint64_t v) { raw(&v, 8); }
  void f32(float v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. A full 64-bit value takes ten bytes.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  // Interleaves the signs so that small negative numbers stay short: 0, -1, 1, -2 become 0, 1, 2,
  // 3. The right shift gives all ones for a negative value, which flips the doubled bits.
  void zigzag(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  void str(const std::string& s) {
    varint(s.size());
    out += s;
  }
  void pose(const ReplayPose& p) {
    for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z})
      f32(v);
  }

 private:
  void raw(const void* p, size_t n) {  // the game targets little-endian machines only
    static_assert(std::endian::native == std::endian::little);
    out.append(static_cast<const char*>(p), n);
  }
};

// Reads fields in order with a sticky failure: after the first one, reads return zeros or empty
// strings and the position stays put. Callers can therefore read several fields and test ok()
// once, but must test it before trusting a value or a count. It holds only a view and a reference,
// so the bytes and the error string must outlive it.
class Reader {
 public:
  Reader(std::string_view bytes, std::string& error) : in_(bytes), error_(error) {}
  bool ok() const { return ok_; }
  size_t at() const { return pos_; }
  // Only the first failure is reported, since later ones merely follow from it. It returns false
  // so that callers can fail and return in one statement.
  bool fail(const std::string& what) {
    if (ok_) error_ = what + " at byte " + std::to_string(pos_);
    ok_ = false;
    return false;
  }
  std::uint8_t u8() {
    std::uint8_t v = 0;
    raw(&v, 1);
    return v;
  }
  std::uint16_t u16() {
    std::uint16_t v = 0;
    raw(&v, 2);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    raw(&v, 8);
    return v;
  }
  float f32() {
    float v = 0;
    raw(&v, 4);
    return v;
  }
  double f64() {
    double v = 0;
    raw(&v, 8);
    return v;
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    // Stops after ten bytes (shifts 0 to 63), so a run of continuation bytes cannot shift past the
    // width of the value.
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = u8();
      if (!ok_) return 0;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    fail("an over-long number");
    return 0;
  }
  std::int64_t zigzag() {
    std::uint64_t v = varint();
    // Undoes the writer's interleaving: the low bit is the sign, so 3 becomes 1 ^ -1 = -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::string str() {
    std::uint64_t n = varint();
    if (!ok_) return {};
    if (n > kMaxName) {
      fail("a name of " + std::to_string(n) + " bytes (at most " + std::to_string(kMaxName) + ")");
      return {};
    }
    // Compares with the bytes left instead of adding to pos_, so a huge length cannot wrap around;
    // pos_ never passes the end, so the subtraction cannot either.
    if (n > in_.size() - pos_) {
      fail("the file ends inside a name");
      return {};
    }
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  float finite() {
    float v = f32();
    if (ok_ && !std::isfinite(v)) fail("a number that is not finite");
    return v;
  }
  ReplayPose pose() {
    ReplayPose p;
    // Braced initialisers are evaluated left to right, so x, y and z are read in file order;
    // function arguments would give no such promise.
    p.position = {finite(), finite(), finite()};
    p.rotation.w = finite();
    p.rotation.x = finite();
    p.rotation.y = finite();
    p.rotation.z = finite();
    return p;
  }

 private:
  void raw(void* p, size_t n) {
    if (!ok_) return;
    if (n > in_.size() - pos_) {
      fail("the file ends early");
      return;
    }
    std::memcpy(p, in_.data() + pos_, n);
    pos_ += n;
  }
  std::string_view in_;
  std::string& error_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Writes the kind byte and then just the fields that kind uses. readEvent must read the same
// fields in the same order, as no event length is stored to resynchronise by. The enum's numeric
// values go into the file, so reordering the kinds would change the meaning of existing
// recordings.
void writeEvent(Writer& w, const InputEvent& e) {
  using K = InputEvent::Kind;
  w.u8(static_cast<std::uint8_t>(e.kind));
  switch (e.kind) {
    case K::KeyDown: case K::KeyUp: w.str(e.name); w.u8(e.source); break;
    case K::UiPress: case K::UiRelease: case K::UiClick: w.str(e.name); break;
    case K::MouseMove: case K::ScreenSize: w.f32(e.position.x); w.f32(e.position.y); break;
    case K::MouseButton: w.u8(static_cast<std::uint8_t>(e.number)); w.u8(e.down ? 1 : 0); break;
    case K::Touches:
      w.varint(e.touches.size());
      for (const Touch& t : e.touches) {
        w.zigzag(t.fingerId);
        for (float v : {t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y}) w.f32(v);
        w.u8(static_cast<std::uint8_t>(t.phase));
      }
      break;
    case K::Pointer:
      w.u8(e.action);
      w.zigzag(e.number);
      w.f32(e.position.x);
      w.f32(e.position.y);
      break;
    case K::AxisExternal: w.str(e.name); w.f32(e.value); break;
    case K::ReleaseAll: case K::FocusLost: break;
  }
}

// Expects a fresh event: fields its kind does not carry keep their defaults, and touches are
// appended. Each enum value is range-checked before the event is accepted.
bool readEvent(Reader& r, InputEvent& e) {
  using K = InputEvent::Kind;
  std::uint8_t kind = r.u8();
  if (!r.ok()) return false;
  // Relies on FocusLost having the highest value in the enum; a kind added after it would be
  // refused here until this bound moves.
  if (kind > static_cast<std::uint8_t>(K::FocusLost)) return r.fail("an unknown input event kind " + std::to_string(kind));
  e.kind = static_cast<K>(kind);
  switch (e.kind) {
    case K::KeyDown: case K::KeyUp:
      e.name = r.str();
      if (r.ok() && e.name.empty()) return r.fail("an empty key name");
      e.source = r.u8();
      // One holder a key event: the keyboard, the pad's stick, an on-screen control, or a menu
      // key whose ride control the player moved to another key.
      if (r.ok() && e.source != 1 && e.source != 2 && e.source != 4 && e.source != 8)
        return r.fail("a key event from an unknown source " + std::to_string(e.source));
      break;
    case K::UiPress: case K::UiRelease: case K::UiClick:
      e.name = r.str();
      if (r.ok() && e.name.empty()) return r.fail("an empty key or object name");
      break;
    case K::MouseMove: case K::ScreenSize: e.position = {r.finite(), r.finite()}; break;
    case K::MouseButton: {
      e.number = r.u8();
      std::uint8_t down = r.u8();
      if (r.ok() && (e.number > 2 || down > 1)) return r.fail("a mouse button event out of range");
      e.down = down == 1;
      break;
    }
    case K::Touches: {
      std::uint64_t n = r.varint();
      if (r.ok() && n > kMaxTouches) return r.fail(std::to_string(n) + " touches (at most " + std::to_string(kMaxTouches) + ")");
      for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
        Touch t;
        t.fingerId = static_cast<int>(r.zigzag());
        t.position = {r.finite(), r.finite()};
        t.deltaPosition = {r.finite(), r.finite()};
        std::uint8_t phase = r.u8();
        if (r.ok() && phase > static_cast<std::uint8_t>(TouchPhase::Canceled)) return r.fail("a touch phase out of range");
        t.phase = static_cast<TouchPhase>(phase);
        e.touches.push_back(t);
      }
      break;
    }
    case K::Pointer:
      e.action = r.u8();
      if (r.ok() && e.action > static_cast<std::uint8_t>(PointerAction::Up)) return r.fail("a pointer action out of range");
      e.number = static_cast<int>(r.zigzag());
      e.position = {r.finite(), r.finite()};
      break;
    case K::AxisExternal:
      e.name = r.str();
      e.value = r.finite();
      break;
    case K::ReleaseAll: case K::FocusLost: break;
  }
  return r.ok();
}

}  // namespace

// The bytes are taken as unsigned char because a signed char of 0x80 or more would sign-extend and
// disturb the upper bits of the hash. Passing an earlier result as h continues it, so hashing two
// pieces in turn equals hashing them joined.
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t h) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Zero, negative and non-finite times become 0, and long ones are capped at 60 s, or 600000 units.
// A measured 0.016667 s becomes 167 units and returns as 0.0167 s, a value that onGrid accepts.
float quantizeFrameStep(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0.0f;
  return fromGrid(std::llround(static_cast<double>(std::min(seconds, kMaxStep)) * kGrid));
}

std::string encodeReplay(const Replay& rp) {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.u16(rp.header.version);
  const ReplayHeader& h = rp.header;
  w.zigzag(h.level);
  w.zigzag(h.bike);
  w.u64(h.tuningHash);
  w.u64(h.courseHash);
  w.f32(h.levelClockStart);
  w.f64(h.time);
  w.f64(h.unscaledTime);
  w.varint(static_cast<std::uint64_t>(h.frameCount));
  w.f64(h.accumulator);
  w.f32(h.timeScale);
  w.pose(h.start);
  w.varint(rp.frames.size());

  // This state must change exactly as it does in decodeReplay. lastUnits is the base for grid
  // deltas, while lastStep is the step that a run repeats; they describe different frames once a
  // raw step has been written.
  std::int64_t lastUnits = 0;
  float lastStep = 0.0f;
  bool haveLast = false;
  for (size_t i = 0; i < rp.frames.size(); ++i) {
    const ReplayFrame& f = rp.frames[i];
    std::int64_t units = 0;
    bool grid = onGrid(f.step, units);
    // Needs an earlier frame, since a run can only repeat a step the decoder has already seen.
    // Sixty empty frames of 1/60 s thus cost seven bytes: five for the first as a raw step, two
    // for a run of 59.
    if (f.events.empty() && haveLast && sameBits(f.step, lastStep)) {
      size_t n = 1;
      while (i + n < rp.frames.size() && rp.frames[i + n].events.empty() &&
             sameBits(rp.frames[i + n].step, lastStep))
        ++n;
      if (n == 1 && grid) {
        // The previous step was this same grid step, so lastUnits already equals units and the
        // change is 0, stored as 64.
        w.u8(kSmallDeltaBias);  // one byte either way
      } else {
        w.u8(kRun);
        w.varint(n);
      }
      // The loop's own increment accounts for the remaining frame of the run.
      i += n - 1;
      continue;
    }
    // A step going from 167 to 168 units is stored as 1 + 64 = 65. A first step of 167 units is
    // too far from the initial 0, so it falls through to a 0x81 record with an event count of
    // zero.
    if (f.events.empty() && grid && units - lastUnits >= -kSmallDeltaBias && units - lastUnits < kSmallDeltaBias) {
      w.u8(static_cast<std::uint8_t>(units - lastUnits + kSmallDeltaBias));
    } else if (f.events.empty() && !grid) {
      w.u8(kRawEmpty);
      w.f32(f.step);
    } else {
      if (grid) {
        w.u8(kGridFrame);
        w.zigzag(units - lastUnits);
      } else {
        w.u8(kRawFrame);
        w.f32(f.step);
      }
      w.varint(f.events.size());
      for (const InputEvent& e : f.events) writeEvent(w, e);
    }
    // A raw step leaves lastUnits alone, so the next grid change counts from the last grid step,
    // not from the raw one.
    if (grid) lastUnits = units;
    lastStep = f.step;
    haveLast = true;
  }

  w.u8(rp.outcome.finished ? 1 : 0);
  // A negative time cast to unsigned would become a huge number, so it is stored as 0.
  w.varint(static_cast<std::uint64_t>(std::max(0L, rp.outcome.timeMs)));
  w.pose(rp.outcome.pose);
  // The hash is computed before u64 appends it, so it covers everything from the magic to the
  // final pose.
  w.u64(fnv1a64(w.out));
  return w.out;
}

std::optional<Replay> decodeReplay(std::string_view bytes, std::string& error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a replay file (it does not start with SKYREPLY)";
    return std::nullopt;
  }
  Reader r(bytes, error);
  for (size_t i = 0; i < sizeof kMagic; ++i) r.u8();
  Replay rp;
  rp.header.version = r.u16();
  if (!r.ok()) return std::nullopt;
  // The version comes before the checksum: a newer format may checksum differently.
  if (rp.header.version != kReplayFormatVersion) {
    error = "recorded in replay format version " + std::to_string(rp.header.version) +
            "; this game plays version " + std::to_string(kReplayFormatVersion) + " only";
    return std::nullopt;
  }
  // Eight bytes of magic, two of version and eight of checksum: with fewer than 18, the
  // subtraction below could wrap or the checksum overlap the version.
  if (bytes.size() < sizeof kMagic + 2 + 8) {
    error = "the file ends early (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  std::string_view body = bytes.substr(0, bytes.size() - 8);
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body.size(), 8);
  if (stored != fnv1a64(body)) {
    error = "damaged: the checksum does not match (the file was cut short or changed)";
    return std::nullopt;
  }

  Reader b(body, error);
  // Skips the magic and version instead of cutting them off, so that positions in error messages
  // count from the start of the file.
  for (size_t i = 0; i < sizeof kMagic + 2; ++i) b.u8();
  ReplayHeader& h = rp.header;
  h.level = static_cast<int>(b.zigzag());
  h.bike = static_cast<int>(b.zigzag());
  h.tuningHash = b.u64();
  h.courseHash = b.u64();
  h.levelClockStart = b.finite();
  h.time = b.f64();
  h.unscaledTime = b.f64();
  h.frameCount = static_cast<long>(b.varint());
  h.accumulator = b.f64();
  h.timeScale = b.finite();
  h.start = b.pose();
  // f64() does not reject infinities or NaN as finite() does, so the double clocks are checked
  // here.
  if (b.ok() && (!std::isfinite(h.time) || !std::isfinite(h.unscaledTime) || !std::isfinite(h.accumulator) ||
                 h.accumulator < 0 || h.timeScale < 0))
    b.fail("engine clocks out of range");
  std::uint64_t frames = b.varint();
  if (b.ok() && frames > kMaxFrames) b.fail(std::to_string(frames) + " frames (at most " + std::to_string(kMaxFrames) + ")");

  std::int64_t lastUnits = 0;
  float lastStep = 0.0f;
  bool haveLast = false;
  // Moves both lastUnits and lastStep; 60 s caps the result at 600000 units.
  auto gridStep = [&](std::int64_t delta) {
    std::int64_t units = lastUnits + delta;
    if (units < 0 || units > static_cast<std::int64_t>(kMaxStep * kGrid)) return b.fail("a frame step out of range");
    lastUnits = units;
    lastStep = fromGrid(units);
    return true;
  };
  // Changes lastStep only, matching the encoder, which keeps its grid base across raw steps.
  auto rawStep = [&] {
    float s = b.f32();
    if (b.ok() && !(std::isfinite(s) && s >= 0.0f && s <= kMaxStep)) return b.fail("a frame step out of range");
    lastStep = s;
    return b.ok();
  };
  auto events = [&](ReplayFrame& f) {
    std::uint64_t n = b.varint();
    if (b.ok() && n > kMaxEventsPerFrame) return b.fail(std::to_string(n) + " input events in one frame");
    for (std::uint64_t i = 0; i < n && b.ok(); ++i) {
      InputEvent e;
      if (readEvent(b, e)) f.events.push_back(std::move(e));
    }
    return b.ok();
  };
  while (b.ok() && rp.frames.size() < frames) {
    std::uint8_t op = b.u8();
    if (!b.ok()) break;
    ReplayFrame f;
    if (op < kRun) {
      if (!gridStep(static_cast<int>(op) - kSmallDeltaBias)) break;
    } else if (op == kRun) {
      std::uint64_t n = b.varint();
      if (!b.ok()) break;
      if (!haveLast) { b.fail("a repeat before any frame"); break; }
      // The loop condition keeps the frame count above the size, so the subtraction cannot wrap,
      // and a damaged run cannot insert more frames than the header announced.
      if (n == 0 || n > frames - rp.frames.size()) { b.fail("a repeat of " + std::to_string(n) + " frames past the frame count"); break; }
      rp.frames.insert(rp.frames.end(), n, ReplayFrame{lastStep, {}});
      continue;
    } else if (op == kGridFrame) {
      if (!gridStep(b.zigzag()) || !events(f)) break;
    } else if (op == kRawFrame) {
      if (!rawStep() || !events(f)) break;
    } else if (op == kRawEmpty) {
      if (!rawStep()) break;
    } else {
      b.fail("an unknown frame record " + std::to_string(op));
      break;
    }
    // gridStep or rawStep has just set lastStep, whichever record this was.
    f.step = lastStep;
    haveLast = true;
    rp.frames.push_back(std::move(f));
  }
  std::uint8_t finished = b.u8();
  if (b.ok() && finished > 1) b.fail("a finish flag that is neither 0 nor 1");
  rp.outcome.finished = finished == 1;
  rp.outcome.timeMs = static_cast<long>(b.varint());
  rp.outcome.pose = b.pose();
  // Bytes left over mean that the records and the layout disagree, even though the checksum
  // matched.
  if (b.ok() && b.at() != body.size()) b.fail("unexpected bytes after the outcome");
  if (!b.ok()) return std::nullopt;
  return rp;
}

bool writeReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& error) {
  const std::string bytes = encodeReplay(replay);
  // The temporary file sits beside the target, so the rename stays within one directory, and the
  // process id keeps two running games from sharing it.
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered data may fail only when it is written out, so the flush comes before the check. The
    // enclosing block then closes the file before the rename.
    out.flush();
    if (!out) {
      error = tmp.string() + ": cannot be written";
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The message is built first because the remove below overwrites ec.
    error = file.string() + ": cannot be replaced (" + ec.message() + ")";
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<Replay> readReplayFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  // The temporary string lasts until the end of this statement, and the decoded replay owns copies
  // of its names, so nothing points into it afterwards.
  auto rp = decodeReplay(text.str(), why);
  if (!rp) error = file.string() + ": " + why;
  return rp;
}

}  // namespace sky
