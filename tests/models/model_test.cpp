// SPDX-License-Identifier: MIT
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/math/loop_path.h"
#include "platform/render/mesh_library.h"
#include "platform/render/models/catalogue.h"

namespace {

using sky::MeshData;
using sky::ModelEntry;

std::vector<float> paramsAt(const ModelEntry& e, int which) {
  std::vector<float> out;
  for (const auto& p : e.params) out.push_back(which == 0 ? p.fallback : which == 1 ? p.min : p.max);
  return out;
}

// Default, all-minimum and all-maximum params: the budget must hold across the whole range.
const char* extremeName(int which) { return which == 0 ? "defaults" : which == 1 ? "minimum" : "maximum"; }

double signedVolume(const MeshData& m) {
  double v = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::dvec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// For a union of closed, consistently wound solids each directed edge a->b (by position) is
// matched by as many b->a edges. Returns the number of unmatched directed edges.
size_t unmatchedEdges(const MeshData& m) {
  using Key = std::tuple<long, long, long>;
  auto key = [](glm::vec3 p) {
    return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<Key, Key>, int> count;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      const Key a = key(m.positions[m.indices[t + e]]), b = key(m.positions[m.indices[t + (e + 1) % 3]]);
      if (a == b) continue;
      ++count[{a, b}];
    }
  size_t unmatched = 0;
  for (const auto& [edge, n] : count) {
    auto back = count.find({edge.second, edge.first});
    const int m2 = back == count.end() ? 0 : back->second;
    if (n > m2) unmatched += size_t(n - m2);
  }
  return unmatched;
}

TEST(ModelCatalogue, EveryModelBuildsSoundMeshesWithinBudget) {
  for (const auto& e : sky::modelCatalogue())
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE(std::string(e.name) + " at " + extremeName(which));
      const MeshData m = sky::buildModel(e.name, paramsAt(e, which));
      ASSERT_FALSE(m.indices.empty());
      EXPECT_EQ(m.validate(), "");
      ASSERT_EQ(m.normals.size(), m.positions.size());
      EXPECT_EQ(m.colors.size(), m.positions.size());
      EXPECT_EQ(m.uvs.size(), m.positions.size());
      EXPECT_LE(m.triangleCount(), size_t(e.triangleBudget));
      size_t badNormals = 0, badPositions = 0, backwards = 0;
      for (size_t i = 0; i < m.positions.size(); ++i) {
        if (!std::isfinite(m.positions[i].x + m.positions[i].y + m.positions[i].z)) ++badPositions;
        if (!(std::abs(glm::length(m.normals[i]) - 1.0f) < 1e-3f)) ++badNormals;
      }
      // The winding must agree with the normals the shading uses.
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) < 1e-9f) continue;
        if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++backwards;
      }
      EXPECT_EQ(badPositions, 0u);
      EXPECT_EQ(badNormals, 0u);
      EXPECT_EQ(backwards, 0u);
    }
}

TEST(ModelCatalogue, ClosedModelsAreWatertightWithPositiveVolume) {
  for (const auto& e : sky::modelCatalogue()) {
    if (!e.closed) continue;
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE(std::string(e.name) + " at " + extremeName(which));
      const MeshData m = sky::buildCourseCollision(e.name, paramsAt(e, which));
      EXPECT_EQ(unmatchedEdges(m), 0u);
      EXPECT_GT(signedVolume(m), 0.0);
    }
  }
}

TEST(ModelCatalogue, OpenSurfacesFaceTheirDocumentedSide) {
  struct Case { const char* name; glm::vec3 facing; };
  for (const Case& c : {Case{"ground", {0, 1, 0}}, Case{"quad", {0, 0, -1}}}) {
    SCOPED_TRACE(c.name);
    const MeshData m = sky::buildModel(c.name, {});
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const glm::vec3 face = glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                        m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
      EXPECT_GT(glm::dot(glm::normalize(face), c.facing), 0.99f);
    }
  }
}

TEST(ModelCatalogue, RegistersEveryModelInTheMeshLibrary) {
  sky::MeshLibrary library;
  sky::registerModelMeshes(library);
  for (const auto& e : sky::modelCatalogue()) {
    SCOPED_TRACE(e.name);
    const MeshData* m = library.get(e.name, {});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->indices, sky::buildModel(e.name, {}).indices);
  }
  EXPECT_EQ(library.names().size(), sky::modelCatalogue().size());
  EXPECT_TRUE(sky::buildModel("no-such-model", {}).positions.empty());
}

TEST(ModelCatalogue, StylesChangeTheShape) {
  for (const auto& e : sky::modelCatalogue())
    for (size_t i = 0; i < e.params.size(); ++i) {
      const std::string unit = e.params[i].unit;
      if (unit.rfind("0 ", 0) != 0) continue;  // integer choices are documented as "0 ..., 1 ..."
      std::set<std::vector<float>> shapes;
      for (int v = int(e.params[i].min); v <= int(e.params[i].max); ++v) {
        auto params = paramsAt(e, 0);
        params[i] = float(v);
        const MeshData m = sky::buildModel(e.name, params);
        std::vector<float> flat;
        for (auto p : m.positions) flat.insert(flat.end(), {p.x, p.y, p.z});
        for (auto c : m.colors) flat.insert(flat.end(), {c.r, c.g, c.b});
        shapes.insert(flat);
        EXPECT_LE(m.triangleCount(), size_t(e.triangleBudget)) << e.name << " " << e.params[i].name << " " << v;
      }
      EXPECT_EQ(shapes.size(), size_t(e.params[i].max - e.params[i].min + 1)) << e.name << " " << e.params[i].name;
    }
}

TEST(ModelCatalogue, ParamsOutsideTheirRangeAreNamedAndClamped) {
  struct Case { const char* name; std::vector<float> params; std::vector<std::string> mentions; };
  const Case cases[] = {
      {"ramp-straight", {20, 6, 0, 0.8f}, {}},
      {"ramp-straight", {}, {}},
      {"no-such-model", {}, {"no-such-model", "no such model"}},
      {"ramp-straight", {-5, 6}, {"ramp-straight", "param 0 (length)", "-5"}},
      {"bike-wheel", {0.3f, NAN}, {"param 1 (width)"}},
      {"pillar", {10, 0.5f, 7}, {"3 params given, it takes 2"}},
  };
  for (const Case& c : cases) {
    const std::string message = sky::checkModelParams(c.name, c.params);
    SCOPED_TRACE(c.name + (" -> " + message));
    EXPECT_EQ(message.empty(), c.mentions.empty());
    for (const auto& word : c.mentions) EXPECT_NE(message.find(word), std::string::npos) << word;
  }
  // A clamped value builds the same mesh as the bound it was clamped to.
  EXPECT_EQ(sky::buildModel("ramp-straight", {-5}).positions, sky::buildModel("ramp-straight", {1}).positions);
  EXPECT_EQ(sky::buildModel("bike-wheel", {0.3f, NAN}).positions, sky::buildModel("bike-wheel", {0.3f}).positions);
}

TEST(ModelCatalogue, DeckTopStartsAtTheOriginAndReachesTheDocumentedEnd) {
  struct Case { const char* name; std::vector<float> params; glm::vec3 end; float top; };
  const Case cases[] = {
      {"ramp-straight", {20, 6, 3, 0}, {0, 3, 20}, 3},
      {"ramp-curve", {10, 90, 4, 0, 0, 0}, {10, 0, 10}, 0},
      {"ramp-curve", {10, -90, 4, 0, 2, 0}, {-10, 2, 10}, 2},
      // The deck's underside is outermost at the top; the exit lies ahead as its path says.
      {"loop", {8, 5, 6, 0}, sky::LoopPath(8, 6).exit(), sky::LoopPath(8, 6).height() + 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = sky::buildModel(c.name, c.params);
    float nearStart = 1e9f, nearEnd = 1e9f;
    for (auto p : m.positions) {
      nearStart = std::min(nearStart, glm::length(p - glm::vec3(0)));
      nearEnd = std::min(nearEnd, glm::length(p - c.end));
    }
    // The deck centre line has no vertex, but the edge vertices sit half a width away at most.
    EXPECT_LT(nearStart, 3.1f);
    EXPECT_LT(nearEnd, 3.1f);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_NEAR(hi.y, c.top, 1e-3f);
  }
}

// A banked curve meets flat decks without a step: at its two ends the deck top lies at y = 0 across
// the whole width, and its bank builds up to the full value in between.
TEST(ModelCatalogue, CurveBankEasesInAndOutToMeetFlatDecks) {
  for (float bank : {8.0f, -15.0f, 30.0f}) {
    SCOPED_TRACE(bank);
    const float radius = 110, width = 6;
    const MeshData m = sky::buildModel("ramp-curve", {radius, 60, width, bank, 0, 0});
    float endStep = 0, middleLift = 0;
    for (auto p : m.positions) {
      if (p.y < -0.05f) continue;  // underside and sides below the top
      const float along = std::atan2(p.z, radius - p.x);  // 0 at the start, π/3 at the end
      if (std::abs(along) < 1e-3f || std::abs(along - glm::radians(60.0f)) < 1e-3f) endStep = std::max(endStep, std::abs(p.y));
      if (std::abs(along - glm::radians(30.0f)) < glm::radians(3.0f)) middleLift = std::max(middleLift, std::abs(p.y));
    }
    EXPECT_LT(endStep, 1e-3f);
    EXPECT_NEAR(middleLift, 0.5f * width * std::sin(glm::radians(std::abs(bank))), 0.05f);
  }
}

// The kicker's last third is straight: the lip's slope is that of the whole last third, so a bike
// leaves it without being turned nose-up.
TEST(ModelCatalogue, KickerRunsStraightToItsLip) {
  const float length = 12, height = 2;
  const MeshData m = sky::buildModel("kicker", {length, 4, height});
  auto topAt = [&](float z) {
    float best = -1e9f;
    for (auto p : m.positions)
      if (std::abs(p.z - z) < 1e-3f) best = std::max(best, p.y);
    return best;
  };
  EXPECT_NEAR(topAt(0), 0.0f, 1e-3f);
  EXPECT_NEAR(topAt(length), height, 1e-3f);
  const float lipSlope = 1.5f * height / length;  // what the course generator plans jumps with
  EXPECT_NEAR(topAt(length) - topAt(length - 3), 3 * lipSlope, 1e-3f);
  EXPECT_NEAR(topAt(length - 1) - topAt(length - 4), 3 * lipSlope, 1e-3f);
}

// Bike and rider parts carry their own finish where the palette says what they are made of, so
// a disc wheel shows a tinted disc, a chrome rim and a rubber tyre in one draw; the rider's
// tinted cloth and every course piece keep their material's finish.
TEST(ModelCatalogue, BikeAndRiderPartsCarryTheirOwnFinishes) {
  struct Case {
    const char* model;
    std::vector<float> params;
    bool chrome, rubber, tintedOwn, materialFinish;  // which kinds of vertex the mesh must have
  };
  const Case cases[] = {
      {"bike-wheel", {0.32f, 0.14f, 1}, true, true, true, false},
      {"bike-exhaust", {}, true, false, false, false},
      {"rider-boot", {}, false, true, false, false},
      {"rider-torso", {}, false, false, false, true},
  };
  for (const Case& c : cases) {
    const sky::MeshData m = sky::buildModel(c.model, c.params);
    ASSERT_EQ(m.surfaces.size(), m.positions.size()) << c.model;
    EXPECT_EQ(m.validate(), "") << c.model;
    bool chrome = false, rubber = false, tintedOwn = false, materialFinish = false;
    for (const glm::vec4& s : m.surfaces) {
      if (s.y == 0.0f) materialFinish = true;
      else if (s.z >= 0.5f && s.w == 0.0f) chrome = true;
      else if (s.x < 0.1f && s.y < 10.0f && s.w == 0.0f) rubber = true;
      else if (s.w == 1.0f) tintedOwn = true;
    }
    EXPECT_EQ(chrome, c.chrome) << c.model;
    EXPECT_EQ(rubber, c.rubber) << c.model;
    EXPECT_EQ(tintedOwn, c.tintedOwn) << c.model;
    EXPECT_EQ(materialFinish, c.materialFinish) << c.model;
  }
  EXPECT_TRUE(sky::buildModel("ramp-straight", {}).surfaces.empty());
}

// A whole bike (every part of the template, both wheels) and a whole rider stay within budget.
TEST(ModelCatalogue, BikeAndRiderTotalsStayLowPoly) {
  for (int style = 0; style <= 6; ++style) {
    const float s = float(style);
    const std::vector<std::pair<const char*, std::vector<float>>> bike = {
        {"bike-frame", {1.25f, 0.45f, 0.22f, s}},  {"bike-tank", {0.5f, 0.24f, 0.3f, float(style % 3)}},
        {"bike-seat", {0.55f, 0.08f, 0.26f, float(style % 3)}}, {"bike-exhaust", {0.6f, 0.05f, float(style % 4), 0.32f}},
        {"bike-light", {0.09f, 2}},                  {"bike-light", {0.05f, 1}},
        {"bike-wheel", {0.32f, 0.14f, float(style % 3)}}, {"bike-wheel", {0.32f, 0.12f, float(style % 3)}},
        {"bike-fork", {0.7f, 0.6f, float(style % 3)}},    {"bike-fairing", {0.45f, 0.45f, float(style % 4)}}};
    size_t total = 0;
    for (const auto& [name, params] : bike) total += sky::buildModel(name, params).triangleCount();
    EXPECT_LE(total, 2500u) << "bike style " << style;
  }
  size_t rider = sky::buildModel("rider-helmet", {}).triangleCount() + sky::buildModel("rider-torso", {}).triangleCount() +
                 sky::buildModel("rider-pelvis", {}).triangleCount();
  for (const char* pair : {"rider-upperarm", "rider-forearm", "rider-hand", "rider-thigh", "rider-shin", "rider-boot"})
    rider += 2 * sky::buildModel(pair, {}).triangleCount();
  EXPECT_LE(rider, 1500u);
}

}  // namespace
