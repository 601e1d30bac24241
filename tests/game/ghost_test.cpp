// SPDX-License-Identifier: MIT
// Ghosts of the best run: the kept file (sound, atomic, a damaged one set aside) and the ghost
// on the real gameplay scene, level 1, real bike and physics.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "game/GhostRide.h"
#include "game/ghost_file.h"
#include "game/level_start.h"
#include "game_fixture.h"
#include "platform/core/mesh_renderer.h"
#include "platform/replay/replay_format.h"

namespace fs = std::filesystem;

namespace {

using gametest::GameFixture;

constexpr float kFrame = 1.0f / 60.0f;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Replaces the checksum so a change reaches the checks behind it.
std::string resealed(std::string bytes) {
  const std::uint64_t sum = sky::fnv1a64(std::string_view(bytes).substr(0, bytes.size() - 8));
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
  return bytes;
}

fs::path scratch(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("skyramp-ghost-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

game::GhostRun twoSampleRun(float x) {
  game::GhostRun run;
  run.level = 3;
  run.bike = 2;
  run.courseHash = 0x1122334455667788ull;
  run.tuningHash = 0x99aabbccddeeff00ull;
  run.timeMs = 12345;
  run.parts = {"MainBody/Frame", "MainBody/Rider/Pelvis"};
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  run.samples = {{0.0f, {{0, 1, 0}, {1, 0, 0, 0}}, {{{0, 0.5f, 0}, {1, 0, 0, 0}}, {{0.1f, 1.0f, -0.2f}, {1, 0, 0, 0}}}},
                 {1.0f, {{x, 1, 10}, turned}, {{{0, 0.5f, 0}, turned}, {{0.3f, 0.8f, -0.2f}, turned}}}};
  return run;
}

TEST(GhostFile, KeepsPosesToTheMillimetreAndBlendsBetweenThem) {
  const game::GhostRun run = twoSampleRun(4.0f);
  std::string error;
  auto back = game::decodeGhost(game::encodeGhost(run), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(back->bike, 2);
  EXPECT_EQ(back->courseHash, run.courseHash);
  EXPECT_EQ(back->tuningHash, run.tuningHash);
  EXPECT_EQ(back->timeMs, 12345);
  EXPECT_EQ(back->parts, run.parts);
  ASSERT_EQ(back->samples.size(), 2u);
  EXPECT_NEAR(back->samples[1].parts[1].position.x, 0.3f, 0.001f);

  struct Case {
    float time;
    glm::vec3 root, rider;
    float yawDegrees;
  };
  const Case cases[] = {
      {-1.0f, {0, 1, 0}, {0.1f, 1.0f, -0.2f}, 0},   // before the first pose: holds it
      {0.5f, {2, 1, 5}, {0.2f, 0.9f, -0.2f}, 45},   // half way: positions and turn blend
      {0.25f, {1, 1, 2.5f}, {0.15f, 0.95f, -0.2f}, 22.5f},
      {9.0f, {4, 1, 10}, {0.3f, 0.8f, -0.2f}, 90},  // after the last: holds it
  };
  game::GhostSample at;
  for (const Case& c : cases) {
    game::ghostPoseAt(*back, c.time, at);
    ASSERT_EQ(at.parts.size(), 2u);
    EXPECT_NEAR(glm::distance(at.root.position, c.root), 0.0f, 0.002f) << c.time;
    EXPECT_NEAR(glm::distance(at.parts[1].position, c.rider), 0.0f, 0.002f) << c.time;
    EXPECT_NEAR(glm::degrees(glm::angle(at.root.rotation)), c.yawDegrees, 0.1f) << c.time;
  }
}

TEST(GhostFile, DamageIsNamedAndNothingIsTrusted) {
  const std::string good = game::encodeGhost(twoSampleRun(4.0f));
  // Byte offsets of the layout: 8 mark, 2 version, 2 level, 2 bike, 8 + 8 hashes, 4 time,
  // 2 part count, then the first part's length.
  const std::size_t partCount = 34, sampleCount = 34 + 2 + 2 + 14 + 2 + 21;
  auto withU16 = [&](std::size_t at, std::uint16_t v) {
    std::string b = good;
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
    return resealed(b);
  };
  auto withU32 = [&](std::size_t at, std::uint32_t v) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return resealed(b);
  };
  std::string flipped = good;
  flipped[60] ^= 0x20;
  std::string nanTime = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nanTime[sampleCount + 4], &nan, 4);
  const std::pair<std::string, const char*> bad[] = {
      {"", "ends inside the file's mark"},
      {"SKYREPLY" + good.substr(8), "not a ghost file"},
      {good.substr(0, 12), "ends before its checksum"},
      {good.substr(0, good.size() - 1), "checksum does not match"},
      {flipped, "checksum does not match"},
      {withU16(partCount, 300), "300 parts"},
      {withU16(partCount + 2, 0), "a part path of 0 bytes"},
      {withU32(sampleCount, 0xffffffffu), "samples (at most"},
      {withU32(sampleCount, 3), "3 samples do not fit"},
      {resealed(nanTime), "a sample's time is not a finite number"},
      {resealed(good.substr(0, good.size() - 8) + "x" + good.substr(good.size() - 8)), "unexpected bytes"},
  };
  for (const auto& [bytes, message] : bad) {
    std::string error;
    bool otherVersion = true;
    EXPECT_FALSE(game::decodeGhost(bytes, error, &otherVersion)) << message;
    EXPECT_NE(error.find(message), std::string::npos) << "want \"" << message << "\", got \"" << error << "\"";
    EXPECT_FALSE(otherVersion) << message;
  }
  std::string error;
  bool otherVersion = false;
  EXPECT_FALSE(game::decodeGhost(withU16(8, 7), error, &otherVersion));
  EXPECT_TRUE(otherVersion) << error;
}

// Seeded byte changes behind a valid checksum: every one decodes to a whole run or is refused
// with a reason, and never reads past the bytes (the sanitizer run watches that).
TEST(GhostFile, ChangedBytesBehindAValidChecksumNeverBreakTheReader) {
  const std::string good = game::encodeGhost(twoSampleRun(4.0f));
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string b = good.substr(0, good.size() - 8);
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes && !b.empty(); ++c) {
      const std::size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0: b[at] = static_cast<char>(rng()); break;
        case 1: b.erase(at, 1 + rng() % 8); break;
        default: b.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng()))); break;
      }
    }
    std::string error;
    auto run = game::decodeGhost(resealed(b + "checksum"), error);
    if (!run) {
      EXPECT_FALSE(error.empty()) << "case " << i;
      continue;
    }
    for (const game::GhostSample& sample : run->samples) ASSERT_EQ(sample.parts.size(), run->parts.size()) << "case " << i;
  }
}

// A kill in the middle of writing leaves the file as it was (or no file), never a part of one.
TEST(GhostFile, AKillMidWriteLeavesTheOldFileOrNone) {
  const fs::path dir = scratch("kill");
  for (bool oldOne : {true, false}) {
    const fs::path file = game::ghostFile(dir, 1, 0);
    fs::remove_all(file.parent_path());
    std::string error;
    if (oldOne) {
      ASSERT_TRUE(game::writeGhostFile(file, twoSampleRun(1.0f), error)) << error;
    }
    const std::string before = oldOne ? readAll(file) : "";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string e;
      game::writeGhostFile(file, twoSampleRun(2.0f), e, [] { ::_exit(9); });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the write did not stop half way";
    EXPECT_EQ(fs::exists(file), oldOne);
    if (oldOne) {
      EXPECT_EQ(readAll(file), before);
    }
    // What the kill left behind goes at the next load; the old ghost still loads.
    const game::GhostLoadResult got = game::loadGhostFile(file);
    EXPECT_EQ(got.status, oldOne ? game::GhostLoad::Loaded : game::GhostLoad::Missing) << got.message;
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) leftovers += e.path() != file;
    EXPECT_EQ(leftovers, 0) << "a temporary file stayed";
  }
  fs::remove_all(dir);
}

TEST(GhostFile, ADamagedFileIsSetAsideWithItsBytes) {
  const fs::path dir = scratch("aside");
  const fs::path file = game::ghostFile(dir, 2, 1);
  fs::create_directories(file.parent_path());
  const std::string junk = std::string("SKYGHOST\x01\x00", 10) + "cut short by a full disk";
  writeAll(file, junk);
  const game::GhostLoadResult got = game::loadGhostFile(file);
  EXPECT_EQ(got.status, game::GhostLoad::Damaged);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_FALSE(got.setAsideTo.empty()) << got.message;
  EXPECT_EQ(got.setAsideTo.filename().string().rfind("level2.bike2.ghost.corrupt-", 0), 0u) << got.setAsideTo;
  EXPECT_EQ(readAll(got.setAsideTo), junk);
  EXPECT_NE(got.message.find("level2.bike2.ghost"), std::string::npos) << got.message;
  fs::remove_all(dir);
}

// Rides on the real gameplay scene with the store in a folder of its own, so ghosts/ is real.
struct GhostRideTest : GameFixture {
  fs::path dir = scratch("ride");

  GhostRideTest() {
    auto opened = sky::PrefStore::open(dir);
    EXPECT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
  }
  ~GhostRideTest() override {
    engine.reset();
    prefs.reset();
    fs::remove_all(dir);
  }
  fs::path file(int bike = 0) const { return game::ghostFile(dir, 1, bike); }
  game::GameController& gc() { return *game::GameController::ins.get(); }
  game::GhostRide& ghostRide() { return *game::GhostRide::ins.get(); }
  sky::GameObject* bike() { return engine->findWithTag("Player"); }

  void ride(int bikeIndex = 0) {
    if (!engine) startGame(true);
    engine->input().keyUp("Up");
    game::prepareLevelStart(*engine, 1, bikeIndex);
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(2, &err)) << err;
    frames(2);
    ASSERT_NE(game::GhostRide::ins.get(), nullptr) << "the gameplay scene has no ghost";
  }
  bool until(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  void finish() {
    engine->input().keyDown("Up");
    ASSERT_TRUE(until([&] { return engine->scene().findPath("Canvas/WinPanel")->activeSelf(); }, 60.0f))
        << "never reached the win panel";
    engine->input().keyUp("Up");
  }
  /// The ridden bike's pose after `s` seconds of throttle on a fresh engine, and whether a ghost showed.
  std::pair<sky::ReplayPose, bool> poseAfterThrottle(float s) {
    engine.reset();
    freshStatics();
    ride();
    engine->input().keyDown("Up");
    seconds(s);
    const bool shown = ghostRide().ghost() && ghostRide().ghost()->activeInHierarchy();
    return {{bike()->transform().position(), bike()->transform().rotation()}, shown};
  }
  /// The file level 1 keeps after a ride that held the throttle to the finish.
  std::string keptAfterOneFinish() {
    ride();
    finish();
    return readAll(file());
  }
};

TEST_F(GhostRideTest, TheFinishKeepsTheRunAndTheNextRideShowsItMovingAlongIt) {
  ride();
  EXPECT_EQ(ghostRide().ghost(), nullptr) << "no ghost before the first finish";
  finish();
  const long best = prefs->getInt("best.1.1");
  ASSERT_GT(best, 0);
  std::string error;
  auto kept = game::decodeGhost(readAll(file()), error);
  ASSERT_TRUE(kept) << file() << ": " << error;
  EXPECT_EQ(kept->level, 1);
  EXPECT_EQ(kept->bike, 0);
  EXPECT_EQ(kept->timeMs, best);
  // 20 poses a second of the ride, the last one at the line.
  EXPECT_NEAR(static_cast<double>(kept->samples.size()), best / 50.0, 3.0);
  EXPECT_NEAR(kept->samples.back().time * 1000.0f, static_cast<float>(best), 50.0f);
  EXPECT_GT(glm::distance(kept->samples.front().root.position, kept->samples.back().root.position), 50.0f);
  EXPECT_GE(kept->parts.size(), 15u) << "bike and rider parts";

  // The second ride stands still at the start; the ghost rides the recorded path.
  ride();
  sky::GameObject* ghost = ghostRide().ghost();
  ASSERT_NE(ghost, nullptr);
  const glm::vec3 start = bike()->transform().position();
  seconds(3.0f);
  ASSERT_TRUE(ghost->activeInHierarchy());
  game::GhostSample want;
  game::ghostPoseAt(*kept, gc().rideSeconds(), want);
  EXPECT_LT(glm::distance(ghost->transform().position(), want.root.position), 0.01f);
  EXPECT_GT(glm::distance(ghost->transform().position(), start), 10.0f) << "the ghost rode on";
  EXPECT_GT(glm::distance(ghost->transform().position(), bike()->transform().position()), 10.0f)
      << "the ghost rode on while the player stood";
  ASSERT_EQ(ghost->children().size(), kept->parts.size());
  for (sky::GameObject* part : ghost->children()) {
    EXPECT_EQ(part->getComponent<sky::Rigidbody>(), nullptr) << part->name;
    EXPECT_EQ(part->getComponent<sky::Collider>(), nullptr) << part->name;
    auto* r = part->getComponent<sky::MeshRenderer>();
    ASSERT_NE(r, nullptr) << part->name;
    EXPECT_EQ(r->material, "ghost");
  }
  // A slower finish keeps the best run's ghost.
  const std::string keptBytes = readAll(file());
  seconds(2.0f);
  finish();
  EXPECT_EQ(prefs->getInt("best.1.1"), best);
  EXPECT_EQ(readAll(file()), keptBytes);
}

TEST_F(GhostRideTest, KeptGhostsShowOnlyForTheirOwnRideAndOption) {
  const std::string kept = keptAfterOneFinish();
  const long best = prefs->getInt("best.1.1");
  std::string error;
  const game::GhostRun run = *game::decodeGhost(kept, error);
  game::GhostRun otherTuning = run;
  otherTuning.tuningHash ^= 1;
  game::GhostRun otherCourse = run;
  otherCourse.courseHash ^= 1;
  std::string laterFormat = kept;
  laterFormat[8] = 9;  // the format version's low byte: sound, but not this build's to read
  struct Case {
    const char* name;
    std::string bytes;  // written as level 1 bike 1's ghost before the ride
    int option;         // options.ghost; -1 leaves it as it is (absent in the first case)
    int bike;
    bool exists, active, setAside;
  };
  const Case cases[] = {
      {"kept, option absent", kept, -1, 0, true, true, false},
      {"kept, option 1", kept, 1, 0, true, true, false},
      {"kept, option 0", kept, 0, 0, true, false, false},
      {"another bike", kept, 1, 1, false, false, false},
      {"another tuning", game::encodeGhost(otherTuning), 1, 0, false, false, false},
      {"another course", game::encodeGhost(otherCourse), 1, 0, false, false, false},
      {"another format version", laterFormat, 1, 0, false, false, false},
      {"damaged", kept.substr(0, kept.size() / 2), 1, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file().parent_path());
    fs::create_directories(file().parent_path());
    writeAll(file(), c.bytes);
    if (c.option >= 0) prefs->setInt("options.ghost", c.option);
    ride(c.bike);
    seconds(1.0f);
    sky::GameObject* ghost = ghostRide().ghost();
    EXPECT_EQ(ghost != nullptr, c.exists);
    if (ghost) {
      EXPECT_EQ(ghost->activeInHierarchy(), c.active);
    }
    EXPECT_EQ(fs::exists(file()), !c.setAside);
    int asides = 0;
    for (const auto& e : fs::directory_iterator(file().parent_path()))
      asides += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(asides, c.setAside ? 1 : 0);
    EXPECT_EQ(prefs->getInt("best.1.1"), best) << "the best time stays";
  }
  // With the damaged one set aside, the next finish keeps a ghost again, though not a new best.
  finish();
  EXPECT_TRUE(game::decodeGhost(readAll(file()), error)) << error;
}

// The ghost is drawn only: with it or without, the player's ride comes out the same to the bit.
TEST_F(GhostRideTest, TheGhostLeavesThePlayersRideAsItWas) {
  keptAfterOneFinish();
  const auto [withGhost, shown] = poseAfterThrottle(3.0f);
  ASSERT_TRUE(shown) << "the kept ghost did not show";
  fs::remove_all(file().parent_path());
  const auto [without, shownAgain] = poseAfterThrottle(3.0f);
  ASSERT_FALSE(shownAgain);
  EXPECT_EQ(withGhost, without);
}

}  // namespace
