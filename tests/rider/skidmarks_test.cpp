// SPDX-License-Identifier: MIT
// Skid marks: the ring, the strip geometry, the mesh and the wheels that feed it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/math/rotation.h"
#include "platform/physics/wheel_collider.h"
#include "support/alloc_counter.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

using bike::Skidmarks;
using bike::WheelSkidmarks;

// Every surface in these tests is flat ground, so one normal serves for direct calls and wheel
// hits alike.
constexpr glm::vec3 kUp{0, 1, 0};

// Builds a scene around a mark owner and then reads its ring and mesh directly. Both pointers are
// borrowed from the scene and stay null when make() is told to leave the owner out, so quads()
// needs a scene that has one.
struct SkidTest : RiderFixture, ::testing::Test {
  Skidmarks* marks = nullptr;
  sky::ProceduralMesh* mesh = nullptr;

  /// A scene with one mark owner (ring of `ring` sections) at `at`, and `wheels` wheel colliders.
  void make(int ring, int wheels = 0, glm::vec3 at = glm::vec3(0.0f), bool owner = true) {
    // A fatal failure inside load() returns only from load(), so this wrapper stops make() as
    // well, before it touches a half-built scene.
    ASSERT_NO_FATAL_FAILURE(load([&](sky::Scene& s) {
      if (owner) {
        sky::GameObject* g = s.createObject("Skidmarks");
        g->transform().setPosition(at);
        g->transform().setEulerAngles({0, 30, 0});
        marks = g->addComponent<Skidmarks>();
        // Set while the scene is still being built, so the owner wakes with this ring size instead
        // of its default.
        marks->maxMarks = ring;
      }
      for (int i = 0; i < wheels; ++i)
        s.createObject("Wheel" + std::to_string(i))->addComponent<sky::WheelCollider>();
    }));
    if (marks) mesh = marks->mesh();
  }
  // Each quad has four vertices of its own. The mesh follows the ring only when a frame runs, so
  // call frames() after adding sections and before counting.
  int quads() const { return static_cast<int>(mesh->vertices.size() / 4); }
};

void expectVec(glm::vec3 got, glm::vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST_F(SkidTest, CreationAllocatesTheRingAndAMeshAndMovesToTheOrigin) {
  // The offset, together with the 30 degree yaw from make(), gives the owner a transform that
  // differs visibly from the origin.
  ASSERT_NO_FATAL_FAILURE(make(16, 0, {5, 1, -3}));
  ASSERT_EQ(marks->skidmarks.size(), 16u);
  for (const auto& s : marks->skidmarks) {
    EXPECT_EQ(s.lastIndex, 0);
    EXPECT_EQ(s.intensity, 0.0f);
  }
  ASSERT_NE(mesh, nullptr);
  frames(1);
  expectVec(marks->transform().position(), glm::vec3(0.0f), "origin");
  EXPECT_NEAR(sky::angle(marks->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(SkidTest, IntensityIsClampedAndNegativeAddsNothing) {
  ASSERT_NO_FATAL_FAILURE(make(8));
  struct Case {
    float intensity;
    int result;     // returned section number
    // Rows run in order on one ring, so the expected numbers build on earlier rows: zero intensity
    // still takes section 3, while anything below zero returns -1 and uses up no number.
    float stored;   // intensity in the slot
  } cases[] = {{1.7f, 0, 1.0f}, {1.0f, 1, 1.0f}, {0.25f, 2, 0.25f}, {0.0f, 3, 0.0f}, {-0.01f, -1, 0}, {-5, -1, 0}};
  for (const Case& c : cases) {
    const int before = marks->numMarks;
    // Cleared for each row, otherwise the flag left by an earlier accepted section would hide what
    // this call did.
    marks->updated = false;
    EXPECT_EQ(marks->AddSkidMark({1, 0, 0}, kUp, c.intensity, -1), c.result) << c.intensity;
    if (c.result < 0) {
      EXPECT_EQ(marks->numMarks, before) << c.intensity;
      EXPECT_FALSE(marks->updated) << c.intensity;
    } else {
      EXPECT_EQ(marks->numMarks, before + 1);
      EXPECT_TRUE(marks->updated);
      EXPECT_EQ(marks->skidmarks[static_cast<size_t>(c.result)].intensity, c.stored) << c.intensity;
    }
  }
}

TEST_F(SkidTest, FirstSectionMakesNoQuadAndTheSecondPlacesBoth) {
  ASSERT_NO_FATAL_FAILURE(make(8));
  const int first = marks->AddSkidMark({0, 0, 0}, kUp, 0.6f, -1);
  frames(1);
  EXPECT_EQ(quads(), 0);
  // Copied by value, so it keeps the state from before the second section gives this one its
  // edges. A lone section has no direction, hence no left or right edge.
  const auto s0 = marks->skidmarks[0];
  expectVec(s0.pos, {0, 0.02f, 0}, "lifted by groundOffset");
  expectVec(s0.posl, glm::vec3(0.0f), "no edges yet");

  const uint64_t revision = mesh->revision();
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, kUp, 0.8f, first), 1);
  frames(1);
  ASSERT_EQ(quads(), 1);
  EXPECT_GT(mesh->revision(), revision);
  // side = normalize(cross((0,0,1), (0,1,0))) = (-1, 0, 0); half width 0.1375.
  const float h = 0.275f * 0.5f;
  // Vertex order is the earlier section's two edges, then the later section's two. The colours,
  // uvs and triangle indices below depend on this order.
  const glm::vec3 v[4] = {{-h, 0.02f, 0}, {h, 0.02f, 0}, {-h, 0.02f, 1}, {h, 0.02f, 1}};
  for (int i = 0; i < 4; ++i) {
    expectVec(mesh->vertices[static_cast<size_t>(i)], v[i], "vertex");
    expectVec(mesh->normals[static_cast<size_t>(i)], kUp, "normal");
    EXPECT_EQ(mesh->tangents[static_cast<size_t>(i)], glm::vec4(-1, 0, 0, 1));
  }
  // Intensity travels as alpha on black: the earlier section's 0.6 on the first pair, the later
  // one's 0.8 on the second, so the strip fades between them.
  EXPECT_EQ(mesh->colors[0], glm::vec4(0, 0, 0, 0.6f));
  EXPECT_EQ(mesh->colors[1], glm::vec4(0, 0, 0, 0.6f));
  EXPECT_EQ(mesh->colors[2], glm::vec4(0, 0, 0, 0.8f));
  EXPECT_EQ(mesh->colors[3], glm::vec4(0, 0, 0, 0.8f));
  EXPECT_EQ(mesh->uv[0], glm::vec2(0, 0));
  EXPECT_EQ(mesh->uv[1], glm::vec2(1, 0));
  EXPECT_EQ(mesh->uv[2], glm::vec2(0, 1));
  EXPECT_EQ(mesh->uv[3], glm::vec2(1, 1));
  // Two triangles share the edge 1-2. For the first, (v2 - v0) x (v1 - v0) = (0, 0, 1) x (0.275,
  // 0, 0), which points to +y like the normals.
  EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1, 2, 3, 1}));

  // Frames without an addition leave the mesh alone.
  const uint64_t built = mesh->revision();
  frames(3);
  EXPECT_EQ(mesh->revision(), built);
}

TEST_F(SkidTest, TheRingIsReusedAndOnlyStrictlyNewerLinksDraw) {
  ASSERT_NO_FATAL_FAILURE(make(4));
  int last = -1;
  // Passing back the returned number chains the sections. It is a running section number and not a
  // slot: the fifth call returns 4 although it is stored in slot 4 % 4 = 0.
  for (int i = 0; i < 5; ++i) last = marks->AddSkidMark({0, 0, float(i)}, kUp, 0.5f, last);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(marks->numMarks, 5);
  expectVec(marks->skidmarks[0].pos, {0, 0.02f, 4}, "section 4 took slot 0");
  frames(1);
  // numMarks - maxMarks = 1: slot 0 (section 4, from 3) and slot 3 (section 3, from 2) draw;
  // slot 1 (from 0, gone) and slot 2 (from 1: not strictly greater than 1) do not.
  ASSERT_EQ(quads(), 2);
  // In each quad the vertices at +0 and +1 belong to the previous section and those at +2 and +3
  // to the slot being drawn. Slot 2 draws no quad itself but still supplies the start of slot 3's.
  expectVec(mesh->vertices[2], marks->skidmarks[0].posl, "slot 0 first");
  expectVec(mesh->vertices[0], marks->skidmarks[3].posl, "its previous section");
  expectVec(mesh->vertices[6], marks->skidmarks[3].posl, "then slot 3");
  expectVec(mesh->vertices[4], marks->skidmarks[2].posl, "from slot 2");
}

TEST_F(SkidTest, TwoWheelsBuildIndependentStrips) {
  ASSERT_NO_FATAL_FAILURE(make(64, 2));
  frames(2);  // hands out the wheels' mark layers, then runs their Start
  auto layers = engine->scene().findObjectsOfType<WheelSkidmarks>();
  ASSERT_EQ(layers.size(), 2u);
  WheelSkidmarks* a = layers[0];
  WheelSkidmarks* b = layers[1];
  // An enabled layer could add sections of its own during frames() and shift the numbers expected
  // below.
  a->setEnabled(false);  // driven by hand below
  b->setEnabled(false);
  ASSERT_EQ(a->skidmarks.get(), marks);
  struct Step {
    float slipA, slipB;
    // Both wheels draw numbers from the one shared counter, so a strip's sections need not be
    // consecutive. The sign of the slip does not matter: -0.9 starts a strip just as 0.9 does.
    int lastA, lastB;  // lastSkidmark after the step
  } steps[] = {
      {0.8f, -0.9f, 0, 1},  // both start a strip
      {0.8f, 0.9f, 2, 3},   // both extend their own
      {0.4f, 0.9f, -1, 4},  // exactly the start value breaks a's strip
      {0.0f, 0.9f, -1, 5},  // an empty hit (no contact) keeps it broken
      {1.2f, 0.9f, 6, 7},   // a's new strip starts again
  };
  int n = 0;
  for (const Step& s : steps) {
    sky::WheelHit ha{}, hb{};
    ha.point = {-1, 0, float(n)};
    ha.normal = kUp;
    ha.sidewaysSlip = s.slipA;
    hb.point = {1, 0, float(n)};
    hb.normal = kUp;
    hb.sidewaysSlip = s.slipB;
    // With 10 m/s and a 0.02 s step the mark lands 2 x 10 x 0.02 = 0.4 ahead of the contact point.
    a->layMark(ha, {0, 0, 10}, 0.02f);
    b->layMark(hb, {0, 0, 10}, 0.02f);
    EXPECT_EQ(a->lastSkidmark, s.lastA) << n;
    EXPECT_EQ(b->lastSkidmark, s.lastB) << n;
    ++n;
  }
  // Each section links to its own wheel's previous one, laid 2 steps of travel ahead.
  EXPECT_EQ(marks->skidmarks[2].lastIndex, 0);
  EXPECT_EQ(marks->skidmarks[3].lastIndex, 1);
  // Sections 4 and 5 are b's while a is broken, and 6 is a's restart, so b's section 7 must reach
  // back past 6 to 5.
  EXPECT_EQ(marks->skidmarks[7].lastIndex, 5);
  EXPECT_EQ(marks->skidmarks[6].lastIndex, -1);
  expectVec(marks->skidmarks[1].pos, {1, 0.02f, 0.4f}, "ahead by 2 x v x step");
  EXPECT_FLOAT_EQ(marks->skidmarks[1].intensity, 0.45f);  // 0.5 x |slip|
  EXPECT_FLOAT_EQ(marks->skidmarks[6].intensity, 0.6f);
  frames(1);
  // Eight sections, of which 0, 1 and 6 start a strip and draw nothing, leave five quads.
  EXPECT_EQ(quads(), 5);  // a: 0-2; b: 1-3, 3-4, 4-5, 5-7
}

TEST_F(SkidTest, EveryWheelGetsOneLayerOnTheFirstFrameOnly) {
  ASSERT_NO_FATAL_FAILURE(make(8, 3));
  frames(1);
  EXPECT_TRUE(marks->skidmake);
  for (auto* w : engine->scene().findObjectsOfType<sky::WheelCollider>())
    EXPECT_EQ(w->gameObject().getComponents<WheelSkidmarks>().size(), 1u);
  // Layers are handed out once, after which skidmake is set, so a wheel created later stays
  // without one.
  sky::GameObject* late = engine->scene().createObject("LateWheel");
  late->addComponent<sky::WheelCollider>();
  frames(2);
  EXPECT_EQ(late->getComponent<WheelSkidmarks>(), nullptr);
  EXPECT_EQ(engine->scene().findObjectsOfType<WheelSkidmarks>().size(), 3u);
}

TEST_F(SkidTest, WithoutAnOwnerEachWheelLogsOnceAndLaysNothing) {
  std::ostringstream log;
  // The default logger is shared by the whole process, so it is kept here and put back before the
  // captured text is read.
  auto previous = spdlog::default_logger();
  auto capture = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_st>(log));
  spdlog::set_default_logger(capture);
  ASSERT_NO_FATAL_FAILURE(make(8, 0, {}, false));
  for (int i = 0; i < 2; ++i) {
    sky::GameObject* g = engine->scene().createObject("Wheel");
    g->addComponent<sky::WheelCollider>();
    // With no owner to hand out layers, they are added by hand.
    g->addComponent<WheelSkidmarks>();
  }
  frames(10);
  spdlog::set_default_logger(previous);
  const std::string text = log.str();
  const std::string line = "No skidmarks object found. Skidmarks will not be drawn";
  size_t count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  // Ten frames with two wheels give two lines, so the message comes once per wheel and not once
  // per frame.
  EXPECT_EQ(count, 2u) << text;
  for (auto* w : engine->scene().findObjectsOfType<WheelSkidmarks>()) {
    sky::WheelHit hit{};
    // Well above the 0.4 at which a strip starts, so only the lack of an owner keeps lastSkidmark
    // at -1.
    hit.sidewaysSlip = 2;
    w->layMark(hit, {}, 0.02f);
    EXPECT_EQ(w->lastSkidmark, -1);
  }
}

TEST_F(SkidTest, SectionsOnOneSpotStayFinite) {
  ASSERT_NO_FATAL_FAILURE(make(8));
  // Coinciding sections have a zero direction, and normalizing its cross product would divide by
  // zero. The quads must still come out finite and at full width.
  int a = marks->AddSkidMark({2, 0, 2}, kUp, 0.5f, -1);
  int b = marks->AddSkidMark({2, 0, 2}, kUp, 0.5f, a);
  marks->AddSkidMark({2, 0, 2}, kUp, 0.5f, b);
  frames(1);
  ASSERT_EQ(quads(), 2);
  for (glm::vec3 v : mesh->vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  EXPECT_NEAR(glm::length(mesh->vertices[0] - mesh->vertices[1]), 0.275f, 1e-5f);
}

TEST_F(SkidTest, AStrayLinkOrAnEmptyRingIsHarmless) {
  ASSERT_NO_FATAL_FAILURE(make(8));
  EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -2), 0);  // no previous section to join
  EXPECT_EQ(marks->skidmarks[0].lastIndex, -1);                // stored as a strip start
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, kUp, 0.5f, 0), 1);
  frames(1);
  ASSERT_EQ(quads(), 1);
  EXPECT_NEAR(glm::length(mesh->vertices[0] - mesh->vertices[1]), 0.275f, 1e-5f);  // the start got its edges
}

TEST_F(SkidTest, AnEmptyRingAddsNothing) {
  ASSERT_NO_FATAL_FAILURE(make(0));
  // With no slot to write to, the call answers -1, the same result as for a negative intensity.
  // The frames that follow run the owner with the empty ring.
  EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1), -1);
  frames(2);
  EXPECT_EQ(quads(), 0);
}

TEST_F(SkidTest, AddingAMarkAllocatesNothing) {
  ASSERT_NO_FATAL_FAILURE(make(1024));
  int last = -1;
  // Opened after make(), so allocating the ring is not counted, only the additions.
  skytest::AllocationScope scope;
  // A new strip starts every 50 sections, and 3000 sections wrap the 1024 slots twice, so starts,
  // links and slot reuse are all covered.
  for (int i = 0; i < 3000; ++i) last = marks->AddSkidMark({0.1f * float(i), 0, 0}, kUp, 0.7f, i % 50 ? last : -1);
  EXPECT_EQ(scope.count(), 0);
  EXPECT_EQ(marks->numMarks, 3000);
}

}  // namespace
}  // namespace ridertest
