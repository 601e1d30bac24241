// SPDX-License-Identifier: MIT
// CPU-side pieces of drawing: mesh data, the libraries' caches, icon triangulation.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/particle_system.h"
#include "platform/core/register_core.h"
#include "platform/core/scene.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/builtin_meshes.h"
#include "platform/render/icon_painter.h"
#include "platform/render/image.h"
#include "platform/render/particle_simulator.h"
#include "platform/render/mesh_library.h"
#include "platform/render/texture_library.h"

namespace {

// Runs small in-memory meshes, images, particle systems and outlines through the CPU side of
// rendering and compares the results with figures that can be worked out by hand. The two area
// helpers serve the triangulation test at the end, where an outline's area must equal the sum of
// its triangles. The particle tests fill a type registry and open an in-memory preference store
// before the engine that takes both, then step a simulator by hand at 60 updates a second. Each
// test builds its own objects, so none depends on another having run.
float polygonArea(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    // The modulo pairs the last corner with the first, which closes the outline.
    const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  // The sum is twice the signed area, and its sign depends on the winding, so clockwise outlines
  // need the absolute value. The unit square sums to 0 + 1 + 1 + 0 = 2, giving an area of 1.
  return std::abs(a) * 0.5f;
}

float trianglesArea(const std::vector<glm::vec2>& p, const std::vector<int>& t) {
  float a = 0;
  // Each triangle counts as positive whatever its winding, so overlapping triangles push the total
  // above the outline's area instead of cancelling out.
  for (size_t i = 0; i + 2 < t.size(); i += 3) a += polygonArea({p[t[i]], p[t[i + 1]], p[t[i + 2]]});
  return a;
}

TEST(Mipmaps, HalvingAveragesEachBlockAndKeepsOneWideSides) {
  auto grey = [](std::vector<int> values, int w, int h) {
    sky::Rgba8Image im{w, h, {}};
    // Alpha is 255 in every input pixel, so the averaged output must keep exactly 255 as well.
    for (int v : values) im.rgba.insert(im.rgba.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
    return im;
  };
  struct Case {
    const char* what;
    sky::Rgba8Image in;
    int w, h;
    std::vector<uint8_t> firstChannel;  // R of each output pixel
  };
  // The mean of 0, 1, 1, 1 is 0.75 and must come out as 1, so cutting off the fraction would fail.
  // For 3x1 only 10 and 30 count, giving 20; the 255 in the odd column is ignored. A side of 1
  // stays 1, so 1x2 gives (100 + 50) / 2 = 75.
  const Case cases[] = {
      {"2x2 rounds the mean", grey({0, 1, 1, 1}, 2, 2), 1, 1, {1}},
      {"4x2 keeps blocks apart", grey({0, 0, 200, 200, 0, 0, 200, 200}, 4, 2), 2, 1, {0, 200}},
      {"3x1 drops the odd column", grey({10, 30, 255}, 3, 1), 1, 1, {20}},
      {"1x2 averages the column", grey({100, 50}, 1, 2), 1, 1, {75}},
      {"1x1 stays itself", grey({77}, 1, 1), 1, 1, {77}},
  };
  for (const Case& c : cases) {
    const sky::Rgba8Image out = sky::halveImage(c.in);
    ASSERT_EQ(out.width, c.w) << c.what;
    ASSERT_EQ(out.height, c.h) << c.what;
    // Must hold before the loop below indexes the pixels, hence ASSERT rather than EXPECT.
    ASSERT_EQ(out.rgba.size(), size_t(c.w) * c.h * 4) << c.what;
    for (size_t i = 0; i < c.firstChannel.size(); ++i) {
      EXPECT_EQ(out.rgba[i * 4], c.firstChannel[i]) << c.what << " pixel " << i;
      EXPECT_EQ(out.rgba[i * 4 + 3], 255) << c.what << " alpha of pixel " << i;
    }
  }
}

TEST(MeshData, ValidateNamesTheFirstInconsistency) {
  sky::MeshData m = sky::makeBox({1, 1, 1});
  EXPECT_EQ(m.validate(), "");
  m.indices.push_back(0);
  EXPECT_NE(m.validate().find("whole number of triangles"), std::string::npos);
  // Two more indices make the count a multiple of three again, so validation gets as far as the
  // out-of-range 999.
  m.indices.insert(m.indices.end(), {1, 999});
  EXPECT_NE(m.validate().find("index 999"), std::string::npos);
  // Takes off the three indices added above, which leaves the colour count as the only
  // inconsistency.
  m.indices.resize(m.indices.size() - 3);
  m.colors.resize(3);
  EXPECT_NE(m.validate().find("3 colors"), std::string::npos);
}

TEST(MeshData, AppendOffsetsIndicesAndKeepsArraysAligned) {
  sky::MeshData a = sky::makeBox({1, 1, 1});
  sky::MeshData b = sky::makeBox({2, 2, 2});
  // Only the second box gets colours, so the append has to make up white ones for the first to
  // keep the arrays the same length.
  b.colors.assign(b.positions.size(), glm::vec4(1, 0, 0, 1));
  const size_t before = a.positions.size();
  a.append(b);
  EXPECT_EQ(a.validate(), "");
  EXPECT_EQ(a.colors.size(), a.positions.size());
  EXPECT_EQ(a.colors[0], glm::vec4(1));                 // filled for the part without colours
  EXPECT_EQ(a.colors[before], glm::vec4(1, 0, 0, 1));  // kept for the appended part
  EXPECT_EQ(a.indices.back(), b.indices.back() + before);
}

TEST(MeshData, BoxFacesPointOutwardAndNormalsMatchTheWinding) {
  sky::MeshData m = sky::makeBox({2, 2, 2});
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    // The origin lies inside the box, so the vector to a triangle's centre points outward, and a
    // positive dot product means that the winding does too.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0) << "triangle " << t / 3 << " faces inward";
    EXPECT_GT(glm::dot(n, m.normals[m.indices[t]]), 0) << "triangle " << t / 3;
  }
}

// A rate far beyond what the pool holds (content may say 3e38 per second) fills the pool and
// returns; it used to loop for ever, since 1 subtracted from such a float changes nothing.
TEST(ParticleSimulator, AHugeRateFillsThePoolAndReturns) {
  sky::TypeRegistry types;
  sky::registerCoreTypes(types);
  auto prefs = sky::PrefStore::openInMemory();
  sky::Engine engine(types, *prefs);
  auto* system = engine.scene().createObject("Sparks")->addComponent<sky::ParticleSystem>();
  system->emitting = true;
  // At 60 updates a second this asks for about 5e36 particles in a single step.
  system->rateOverTime = 3e38f;
  sky::ParticleSimulator sim;
  sim.update({&engine.scene()}, 1.0f / 60.0f);
  // The second step starts with a full pool and must neither hang nor grow past the limit.
  sim.update({&engine.scene()}, 1.0f / 60.0f);
  EXPECT_EQ(sim.liveCount(), sim.maxPerSystem);
}

// A landing's dust and a scrape's sparks are asked for as bursts: born whole in the next step
// even from a system that does not emit over time, and only once. Sparks fall, dust rises.
TEST(ParticleSimulator, ABurstIsBornOnceAndSparksFallWhileDustRises) {
  sky::TypeRegistry types;
  sky::registerCoreTypes(types);
  auto prefs = sky::PrefStore::openInMemory();
  sky::Engine engine(types, *prefs);
  struct Case {
    const char* name;
    float gravity;  // m/s^2
    bool falls;
  };
  const Case cases[] = {{"Sparks", 9.8f, true}, {"Dust", 0.0f, false}};
  for (const Case& c : cases) {
    auto* system = engine.scene().createObject(c.name)->addComponent<sky::ParticleSystem>();
    system->emitting = false;
    // With no starting speed, gravity is what separates the two cases.
    system->startSpeed = 0.0f;
    // Outlasts the 31 steps simulated below (about 0.52 s), so no particle dies of age and the
    // count can stay at 30.
    system->lifetime = 2.0f;
    system->gravity = c.gravity;
    system->emit(30);
    sky::ParticleSimulator sim;
    sim.update({&engine.scene()}, 1.0f / 60.0f);
    EXPECT_EQ(sim.liveCount(), 30) << c.name;
    EXPECT_EQ(system->pendingBurst, 0) << c.name;
    for (int i = 0; i < 30; ++i) sim.update({&engine.scene()}, 1.0f / 60.0f);
    EXPECT_EQ(sim.liveCount(), 30) << c.name << ": a burst is born once";
    int below = 0;
    // Adds 1 for each particle more than 5 cm below the origin, where the emitter stands. Free
    // fall at 9.8 m/s^2 covers about 1.2 m in half a second, far beyond that threshold.
    sim.forEach([&](const std::string&, const sky::Particle& q) { below += q.position.y < -0.05f; });
    EXPECT_EQ(below, c.falls ? 30 : 0) << c.name;
    // The cases share one scene, so this system is switched off to keep it out of the next case's
    // count.
    system->gameObject().setActive(false);
  }
}

// A nitro flame is born moving with its exhaust, so it trails the bike instead of being left
// on the road; dust (nothing inherited) stays where it was kicked up.
TEST(ParticleSimulator, ParticlesInheritTheirEmittersShareOfVelocity) {
  struct Case {
    float inherit;
    float expectedX;  // m/s of a newborn particle, the emitter moving at 10 m/s along +x
  };
  for (Case c : {Case{1.0f, 10.0f}, Case{0.5f, 5.0f}, Case{0.0f, 0.0f}}) {
    sky::TypeRegistry types;
    sky::registerCoreTypes(types);
    auto prefs = sky::PrefStore::openInMemory();
    sky::Engine engine(types, *prefs);
    sky::GameObject* exhaust = engine.scene().createObject("Exhaust");
    auto* system = exhaust->addComponent<sky::ParticleSystem>();
    system->emitting = false;
    system->startSpeed = 0.0f;
    system->inheritVelocity = c.inherit;
    sky::ParticleSimulator sim;
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i) {
      // The emitter is given no velocity, only new positions, so its speed has to come from the
      // distance between steps: 10 m/s is about 0.167 m per step. These steps give the simulator a
      // history before anything is born.
      exhaust->transform().setPosition({10.0f * dt * i, 0, 0});
      sim.update({&engine.scene()}, dt);
    }
    system->emit(1);
    // Carries the same motion on into the step in which the particle is born; without this move
    // the emitter would appear to have stopped.
    exhaust->transform().setPosition({10.0f * dt * 3, 0, 0});
    sim.update({&engine.scene()}, dt);
    ASSERT_EQ(sim.liveCount(), 1);
    sim.forEach([&](const std::string&, const sky::Particle& q) { EXPECT_NEAR(q.velocity.x, c.expectedX, 0.5f) << c.inherit; });
  }
}

TEST(MeshData, ClosedOnlyWhenEveryEdgeIsSharedBackToBack) {
  sky::MeshData open = sky::makeBox({1, 1, 1});
  open.indices.resize(open.indices.size() - 3);  // one triangle missing: a hole
  sky::MeshData flipped = sky::makeBox({1, 1, 1});
  // Swapping two corners reverses the triangle's edges, so they run the same way as its
  // neighbours' instead of opposite.
  std::swap(flipped.indices[1], flipped.indices[2]);  // one triangle wound the wrong way
  sky::MeshData twoBoxes = sky::makeBox({1, 1, 1});
  twoBoxes.append(sky::makeBox({1, 1, 1}));  // the same edges used four times
  // The two triangles share the diagonal 0-2, but the four outer edges belong to one triangle
  // each.
  sky::MeshData sheet;
  sheet.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  sheet.indices = {0, 1, 2, 0, 2, 3};
  const std::pair<const char*, const sky::MeshData*> cases[] = {{"hole", &open}, {"flipped", &flipped},
                                                                 {"doubled", &twoBoxes}, {"sheet", &sheet}};
  EXPECT_TRUE(sky::makeBox({1, 2, 3}).isClosed());  // split normals: corners are joined by position
  EXPECT_TRUE(sky::makeSphere(1, 12).isClosed());    // collapsed pole triangles, a seam off by rounding
  for (auto [name, mesh] : cases) EXPECT_FALSE(mesh->isClosed()) << name;
}

TEST(MeshLibrary, CachesPerNameAndParams) {
  sky::MeshLibrary lib;
  int builds = 0;
  lib.add("thing", [&](const std::vector<float>& p) {
    ++builds;
    return sky::makeBox({p.empty() ? 1 : p[0], 1, 1});
  });
  const sky::MeshData* a = lib.get("thing", {1});
  const sky::MeshData* b = lib.get("thing", {1});
  const sky::MeshData* c = lib.get("thing", {2});
  // Compares addresses: a repeated request must return the cached mesh itself, not an equal copy.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Three requests with two distinct parameter lists, so two builds.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(lib.get("nothing", {}), nullptr);
  EXPECT_EQ(a->normals.size(), a->positions.size());
  lib.add("thing", [&](const std::vector<float>&) { return sky::MeshData{}; });  // replacing drops the cache
  // A builder that returns an empty mesh still gives a non-null result, unlike the unknown name
  // above.
  EXPECT_EQ(lib.get("thing", {1})->positions.size(), 0u);
}

TEST(TextureLibrary, BuildsOnceAndReportsUnknownNames) {
  sky::TextureLibrary lib;
  int builds = 0;
  lib.add("dots", [&] {
    ++builds;
    // 2 x 2 pixels of 4 bytes make the 16 bytes.
    return sky::Rgba8Image{2, 2, std::vector<uint8_t>(16, 7)};
  });
  EXPECT_TRUE(lib.has("dots"));
  EXPECT_EQ(lib.get("dots"), lib.get("dots"));
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(lib.get("stripes"), nullptr);
}

TEST(IconTriangulation, CoversConvexAndConcaveOutlinesExactly) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> outline;
  };
  // The clockwise L is the same outline listed backwards, so both windings must work. Its area is
  // 1 x 0.3 + 0.3 x 0.7 = 0.51.
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"L shape", {{0, 0}, {1, 0}, {1, 0.3f}, {0.3f, 0.3f}, {0.3f, 1}, {0, 1}}},
      {"L shape clockwise", {{0, 1}, {0.3f, 1}, {0.3f, 0.3f}, {1, 0.3f}, {1, 0}, {0, 0}}},
      {"arrow", {{0.5f, 0}, {1, 0.5f}, {0.7f, 0.5f}, {0.7f, 1}, {0.3f, 1}, {0.3f, 0.5f}, {0, 0.5f}}},
  };
  for (const Case& c : cases) {
    const std::vector<int> t = sky::triangulate(c.outline);
    // An outline of n corners splits into n - 2 triangles: the L's 6 corners give 4 triangles, or
    // 12 indices.
    EXPECT_EQ(t.size(), (c.outline.size() - 2) * 3) << c.name;
    // A triangle reaching across a concave corner or overlapping another would make this sum too
    // large; a gap would make it too small.
    EXPECT_NEAR(trianglesArea(c.outline, t), polygonArea(c.outline), 1e-5f) << c.name;
  }
  // Two points enclose no area, so the result is an empty list.
  EXPECT_TRUE(sky::triangulate({{0, 0}, {1, 1}}).empty());
}

}  // namespace
