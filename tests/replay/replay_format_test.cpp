// SPDX-License-Identifier: MIT
// The replay file: what goes in comes out, and a damaged or foreign file is a clear
// error rather than a crash or a ride played into nonsense.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/input.h"
#include "platform/replay/replay_format.h"

namespace {

using sky::InputEvent;
using K = InputEvent::Kind;

// Takes a replay through encodeReplay and decodeReplay, feeds the decoder damaged bytes, and plays
// recorded input events back into a second Input. sample() supplies a ride with varied steps and
// many kinds of event for the round trip and the damage tests. Those tests change bytes of its
// encoded form; withChecksum() then renews the closing hash where the damage is meant to get past
// the checksum and reach the parsing behind it. The last test needs no file: an observer logs the
// events of a live Input, and apply() feeds them to one that ignores devices.
sky::Replay sample() {
  sky::Replay rp;
  rp.header.level = 7;
  rp.header.bike = 3;
  rp.header.tuningHash = 0x1122334455667788ull;
  rp.header.courseHash = 0x99aabbccddeeff00ull;
  rp.header.levelClockStart = 0.01f;
  rp.header.time = 12.5;
  rp.header.unscaledTime = 13.25;
  rp.header.frameCount = 777;
  rp.header.accumulator = 0.0125;
  rp.header.start = {{1, 2, 3}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f)};
  // Steps on the byte grid, off it (the headless 1/60 s), repeated, and far apart.
  const float steps[] = {1.0f / 60, 1.0f / 60, 1.0f / 60, 0.0167f, 0.0171f, 0.0164f, 0.0164f, 0.2f, 0.0166f, 0.0f};
  for (float s : steps) rp.frames.push_back({s, {}});
  // The reference holds only while rp.frames does not grow, so the ten frames are added first.
  auto& ev = rp.frames[4].events;
  ev.push_back(InputEvent::of(K::KeyDown, "Up"));
  InputEvent menuKey = InputEvent::of(K::KeyDown, "Left");  // moves menus only (its control is on J)
  menuKey.source = static_cast<std::uint8_t>(sky::KeySource::Menu);
  ev.push_back(menuKey);
  ev.push_back(InputEvent::of(K::UiClick, "Canvas/Pause"));
  InputEvent touches = InputEvent::of(K::Touches);
  // A negative finger id and a negative delta make sure that signs survive the encoding.
  touches.touches = {{3, {10, 20}, {1, -1}, sky::TouchPhase::Moved}, {-2, {5, 6}, {0, 0}, sky::TouchPhase::Ended}};
  ev.push_back(touches);
  InputEvent ptr = InputEvent::of(K::Pointer);
  ptr.position = {640, 360};
  ptr.number = -1;
  ptr.action = static_cast<std::uint8_t>(sky::PointerAction::Up);
  ev.push_back(ptr);
  InputEvent axis = InputEvent::of(K::AxisExternal, "Horizontal");
  axis.value = -0.25f;
  rp.frames[7].events.push_back(axis);
  InputEvent button = InputEvent::of(K::MouseButton);
  button.number = 2;
  button.down = true;
  rp.frames[8].events.push_back(button);
  rp.frames[8].events.push_back(InputEvent::of(K::ReleaseAll));
  rp.frames[8].events.push_back(InputEvent::of(K::FocusLost));
  rp.outcome = {true, 5450, {{4, 5, 6}, glm::quat(1, 0, 0, 0)}};
  return rp;
}

TEST(ReplayFormat, EveryFieldRoundTripsExactly) {
  sky::Replay rp = sample();
  std::string error;
  auto back = sky::decodeReplay(sky::encodeReplay(rp), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, rp);
  // Float comparison would let -0.0 pass for the 0.0 of the last frame; comparing bytes does not.
  for (size_t i = 0; i < rp.frames.size(); ++i)  // bit for bit, not merely equal
    EXPECT_EQ(std::memcmp(&back->frames[i].step, &rp.frames[i].step, sizeof(float)), 0) << "frame " << i;
}

TEST(ReplayFormat, AMinuteOfRidingIsAFewKilobytes) {
  sky::Replay headless, drawn;
  // Raw floats alone would take 3600 * 4 = 14400 bytes. The headless limit of 2000 is below one
  // byte a frame, so equal steps have to share storage. The drawn steps cycle through 15.8, 16.6,
  // 17.4, 16.2 and 17.0 ms, so no two neighbours are equal and the limit is looser.
  for (int i = 0; i < 3600; ++i) {
    headless.frames.push_back({1.0f / 60, {}});
    // Drawn frames wander around 60 Hz on the 0.1 ms grid.
    drawn.frames.push_back({sky::quantizeFrameStep(0.0166f + 0.0004f * static_cast<float>((i * 7) % 5 - 2)), {}});
  }
  for (int i = 0; i < 3600; i += 60) {  // a key change every second
    // i % 120 is 0 at frames 0, 120, 240 and 60 at those between, so presses and releases
    // alternate.
    headless.frames[i].events.push_back(InputEvent::of(i % 120 ? K::KeyUp : K::KeyDown, "Left"));
    drawn.frames[i].events.push_back(InputEvent::of(i % 120 ? K::KeyUp : K::KeyDown, "Left"));
  }
  EXPECT_LT(sky::encodeReplay(headless).size(), 2000u);
  EXPECT_LT(sky::encodeReplay(drawn).size(), 6000u);
  std::string error;
  auto back = sky::decodeReplay(sky::encodeReplay(drawn), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frames, drawn.frames);
}

// Replaces the last 8 bytes with the hash of what stands before them, in the machine's byte order.
// The input must hold at least 8 bytes, or the size subtraction wraps around.
std::string withChecksum(std::string bytes) {
  bytes.resize(bytes.size() - 8);
  std::uint64_t sum = sky::fnv1a64(bytes);
  bytes.append(reinterpret_cast<const char*>(&sum), 8);
  return bytes;
}

TEST(ReplayFormat, DamagedAndForeignFilesAreClearErrors) {
  const std::string good = sky::encodeReplay(sample());
  // The terms add up to 90, so the count is at byte 90 and the first frame record at 91. A change
  // to the header's layout has to be repeated here.
  const size_t framesAt = 8 + 2 + 2 + 8 + 8 + 4 + 8 + 8 + 2 + 8 + 4 + 28;  // the frame count's byte
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string newer = good;
  // The checksum is left stale on purpose: the expected message names the version, so the decoder
  // must look at the version before the checksum.
  newer[8] = static_cast<char>(sky::kReplayFormatVersion + 1);
  std::string hugeCount = good;
  // Five bytes replace one. The expected message is about the frame limit, so the count must be
  // refused before the frames behind it are read.
  hugeCount.replace(framesAt, 1, "\xff\xff\xff\xff\x0f");
  std::string fewerFrames = good;
  // The count says 3 while ten frames are stored, so the decoder meets frame data where it expects
  // the next section.
  fewerFrames[framesAt] = 3;
  std::string badRecord = good;
  badRecord[framesAt + 1] = static_cast<char>(0x90);
  const Case cases[] = {
      {"empty", "", "not a replay file"},
      {"another file", "PK\x03\x04 zip bytes", "not a replay file"},
      {"header only", good.substr(0, 10), "ends early"},
      {"cut in the frames", good.substr(0, good.size() / 2), "checksum"},
      {"last byte lost", good.substr(0, good.size() - 1), "checksum"},
      {"a byte changed", flipped, "checksum"},
      {"another format version", newer, "format version " + std::to_string(sky::kReplayFormatVersion + 1)},
      {"absurd frame count", withChecksum(hugeCount), "frames (at most"},
      {"frames left over", withChecksum(fewerFrames), "at byte"},
      {"unknown frame record", withChecksum(badRecord), "unknown frame record"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(sky::decodeReplay(c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFormat, NoTruncationOrSingleByteChangeCrashesOrPasses) {
  // Every prefix and every one-byte change must be refused (and nothing may crash).
  const std::string good = sky::encodeReplay(sample());
  std::string error;
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(sky::decodeReplay(good.substr(0, n), error)) << n;
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    // XOR with a non-zero value changes the byte whatever it was. For the last 8 bytes
    // withChecksum() undoes the damage, which is why the second decode below may succeed.
    bad[i] = static_cast<char>(bad[i] ^ 0x5a);
    EXPECT_FALSE(sky::decodeReplay(bad, error)) << i;
    // With a fixed-up checksum the decoder meets the damage itself: refused or decoded, never a crash.
    (void)sky::decodeReplay(withChecksum(bad), error);
  }
}

TEST(InputRecording, FeedsPlayedBackGiveTheSameInputState) {
  sky::Input live, played;
  std::vector<InputEvent> log;
  live.observer = [&](const InputEvent& e) { log.push_back(e); };
  live.keyDown("Up");
  live.keyDown("Up");  // held already: nothing new to record
  live.mouseMove({100, 50});
  live.mouseMove({100, 50});
  live.mouseButton(0, true);
  live.setAxisExternal("Horizontal", 0.5f);
  live.setTouches({{1, {3, 4}, {0, 0}, sky::TouchPhase::Began}});
  live.setTouches({{1, {3, 4}, {0, 0}, sky::TouchPhase::Began}});
  live.pointer({sky::PointerAction::Down, {100, 50}, -1});
  live.setScreenSize({800, 600});
  live.keyUp("Up");
  // Key down, move, button, axis, touches, pointer, screen size and key up make eight.
  EXPECT_EQ(log.size(), 8u);  // the repeated key, move and touches add nothing
  // This has to come before the device call below; apply() still gets through in this mode.
  played.setPlaybackOnly(true);
  played.keyDown("Space");  // a device during playback: dropped
  for (const auto& e : log) played.apply(e);
  EXPECT_FALSE(played.getKey("Space"));
  // Neither Input has ended a frame, so the release still shows as this frame's event.
  EXPECT_TRUE(played.getKeyUp("Up"));
  EXPECT_EQ(played.mousePosition(), live.mousePosition());
  EXPECT_TRUE(played.getMouseButton(0));
  EXPECT_EQ(played.getAxis("Horizontal"), live.getAxis("Horizontal"));
  EXPECT_EQ(played.touches(), live.touches());
  EXPECT_EQ(played.pointerEvents().size(), 1u);
  EXPECT_EQ(played.screenSize(), glm::ivec2(800, 600));
}

}  // namespace
