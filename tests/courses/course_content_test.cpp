// SPDX-License-Identifier: MIT
// Every course template, read without running it: one finish, a fall zone under every
// waypoint, checkpoints, waypoints that end in the finish, a start that the level's turn
// leaves upright and facing +z at the anchor, obstacle animators that wait for their
// scripts, and a modest triangle count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "courses/course_fixture.h"
#include "courses/course_meshes.h"
#include "game/course/checkpoint.h"
#include "game/course/finish.h"
#include "game/autopilot.h"
#include "game/course/obstacles.h"
#include "game/level_tables.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "wiring/wiring.h"

namespace coursetest {
namespace {

constexpr int kTriangleBudget = 30000;  // course triangles; the bike and the scene add a few thousand

struct Box {
  glm::vec3 lo, hi;
  bool contains(glm::vec3 p) const {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

struct CourseView : skytest::EngineFixture {
  std::unique_ptr<sky::ContentLibrary> content;
  sky::GameObject* root = nullptr;
  sky::GameObject* layout = nullptr;
  glm::quat turn{1, 0, 0, 0};  // the level's turn from the rotation table

  explicit CourseView(int level) : turn(sky::euler(game::courseRotation(level))) {
    wiring::registerAllTypes(types);
    start();
    content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    std::string err;
    root = content->templateRoot(courseName(level), err);
    EXPECT_NE(root, nullptr) << err;
    if (root) layout = root->findChild("Layout");
  }
  /// Box of a BoxCollider as the built course has it: turned by the level's rotation (the
  /// prefab root sits at the origin, unturned).
  Box box(const sky::BoxCollider& c) const {
    glm::vec3 corners[2] = {c.center - c.size * 0.5f, c.center + c.size * 0.5f};
    Box b{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
      glm::vec3 local(corners[i & 1].x, corners[(i >> 1) & 1].y, corners[(i >> 2) & 1].z);
      glm::vec3 p = turn * c.transform().transformPoint(local);
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
    return b;
  }
  /// Waypoints W0, W1, ... as the built course has them (turned).
  std::vector<glm::vec3> waypoints() const {
    std::vector<glm::vec3> out;
    sky::GameObject* w = layout ? layout->findChild("Waypoints") : nullptr;
    for (int i = 0; w; ++i) {
      sky::GameObject* p = w->findChild("W" + std::to_string(i));
      if (!p) break;
      out.push_back(turn * p->transform().position());
    }
    return out;
  }
};

struct CourseContent : ::testing::TestWithParam<int> {};

TEST_P(CourseContent, HasOneFinishAFallZoneAndCheckpoints) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.layout, nullptr) << "no Layout in level " << level;
  EXPECT_EQ(v.root->getComponentsInChildren<game::course::win>(true).size(), 1u);
  EXPECT_GE(v.root->getComponentsInChildren<game::course::fail>(true).size(), 1u);
  EXPECT_GE(v.root->getComponentsInChildren<game::course::spawn>(true).size(), 1u);
  for (auto* s : v.root->getComponentsInChildren<game::course::spawn>(true))
    EXPECT_NE(s->respawnPoint.get(), nullptr) << s->gameObject().path();
}

TEST_P(CourseContent, WaypointsRunAboveTheFallZoneIntoTheFinish) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.layout, nullptr);
  std::vector<glm::vec3> w = v.waypoints();
  ASSERT_GE(w.size(), 2u);
  std::vector<Box> zones;
  for (auto* f : v.root->getComponentsInChildren<game::course::fail>(true))
    if (auto* c = f->gameObject().getComponent<sky::BoxCollider>()) zones.push_back(v.box(*c));
  ASSERT_FALSE(zones.empty());
  for (size_t i = 0; i < w.size(); ++i) {
    bool above = std::any_of(zones.begin(), zones.end(), [&](const Box& b) {
      return w[i].x >= b.lo.x && w[i].x <= b.hi.x && w[i].z >= b.lo.z && w[i].z <= b.hi.z && w[i].y > b.hi.y;
    });
    EXPECT_TRUE(above) << "level " << level << " W" << i << " is not above a fall zone";
  }
  auto wins = v.root->getComponentsInChildren<game::course::win>(true);
  ASSERT_EQ(wins.size(), 1u);
  auto* finish = wins[0]->gameObject().getComponent<sky::BoxCollider>();
  ASSERT_NE(finish, nullptr);
  EXPECT_TRUE(v.box(*finish).contains(w.back())) << "level " << level << ": the last waypoint misses the finish";
}

TEST_P(CourseContent, TheLevelsTurnStartsItUprightAtTheAnchorFacingForward) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.layout, nullptr);
  const glm::quat turn = v.turn;
  glm::vec3 up = turn * v.layout->transform().up();
  EXPECT_GT(up.y, 0.999f) << "level " << level << " is not upright after its turn";
  std::vector<glm::vec3> w = v.waypoints();
  ASSERT_GE(w.size(), 2u);
  glm::vec3 first = w[0], dir = glm::normalize(w[1] - w[0]);
  EXPECT_LT(glm::length(glm::vec2(first.x, first.z)), 1.0f) << "level " << level << " starts away from the anchor";
  EXPECT_LT(std::abs(first.y), 2.0f);
  EXPECT_GT(dir.z, 0.95f) << "level " << level << " does not start along +z";
  // The start checkpoint's respawn point sits at the start too.
  bool startRespawn = false;
  for (auto* s : v.root->getComponentsInChildren<game::course::spawn>(true))
    if (sky::Transform* t = s->respawnPoint.get()) {
      glm::vec3 p = turn * t->position();
      startRespawn |= glm::length(p) < 2.0f;
    }
  EXPECT_TRUE(startRespawn) << "level " << level << " has no checkpoint at its start";
}

TEST_P(CourseContent, ObstaclesWaitForTheirScripts) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.root, nullptr);
  auto waits = [&](sky::GameObject* g, const std::string& what) {
    ASSERT_NE(g, nullptr) << what;
    auto* a = g->getComponent<sky::Animator>();
    ASSERT_NE(a, nullptr) << what << " has no animator";
    EXPECT_FALSE(a->enabled()) << what << " moves from the start";
  };
  for (auto* s : v.root->getComponentsInChildren<game::course::openFence>(true)) waits(s->fence.get(), "fence");
  for (auto* s : v.root->getComponentsInChildren<game::course::slide>(true)) waits(s->right_container.get(), "slide");
  for (auto* s : v.root->getComponentsInChildren<game::course::connect>(true)) {
    waits(s->connection.get(), "connection");
    waits(s->container.get(), "container");
  }
  for (auto* s : v.root->getComponentsInChildren<game::course::heli_active>(true)) {
    ASSERT_NE(s->heli.get(), nullptr);
    auto* h = s->heli->getComponent<game::course::heli>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->enabled());
  }
  std::vector<sky::GameObject*> all{v.root};
  for (size_t i = 0; i < all.size(); ++i)
    for (sky::GameObject* c : all[i]->children()) all.push_back(c);
  for (sky::GameObject* g : all)
    if (g->tag == "barrier" || g->tag == "race" || g->tag == "reverse") waits(g, g->tag);
}

TEST_P(CourseContent, StaysWithinTheTriangleBudget) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.root, nullptr);
  int triangles = 0;
  for (auto* r : v.root->getComponentsInChildren<sky::MeshRenderer>(true)) triangles += drawnTriangles(r->mesh, r->params);
  if (std::getenv("SKY_COURSE_DIAG")) std::printf("level %d: %d triangles\n", level, triangles);
  EXPECT_LT(triangles, kTriangleBudget) << "level " << level;
}

// Every kicker, flown from its lip at the speed the autopilot takes it (and 5 m/s faster, a rider
// who brakes late), comes down on its landing deck: clear of the edge and short of the far end. The
// flight is stepped here under gravity plus the bike's airborne downforce, apart from the closed
// forms the generator and the autopilot plan with, so a drift between those two shows.
TEST_P(CourseContent, EveryKickerThrowsTheBikeOntoItsLandingDeck) {
  const int level = GetParam();
  CourseView v(level);
  ASSERT_NE(v.layout, nullptr);
  struct Piece {
    glm::vec3 at, forward;
    std::vector<float> params;
  };
  std::vector<Piece> kickers, landings;
  for (sky::GameObject* c : v.layout->children()) {
    auto* mesh = c->getComponent<sky::MeshCollider>();
    if (!mesh) continue;
    Piece piece{c->transform().position(), c->transform().forward(), mesh->params};
    if (c->name.rfind("Kicker", 0) == 0) kickers.push_back(piece);
    if (c->name.rfind("Landing", 0) == 0) landings.push_back(piece);
  }
  for (const Piece& k : kickers) {
    const float length = k.params[0], lip = k.params[2];
    const Piece* land = nullptr;
    float gap = 1e9f;
    for (const Piece& l : landings) {
      const glm::vec3 d = l.at - k.at;
      const float ahead = glm::dot(d, k.forward) - length;
      if (ahead >= 0 && ahead < gap && glm::length(d - k.forward * glm::dot(d, k.forward)) < 1.0f) gap = ahead, land = &l;
    }
    ASSERT_NE(land, nullptr) << "level " << level << ": a kicker with no landing deck";
    const float speed = game::Autopilot::takeOffSpeed(lip, length, gap);
    EXPECT_GE(speed, 10.0f) << "level " << level;
    EXPECT_LE(speed, 31.0f) << "level " << level;
    auto touchDown = [&](float v) {  // metres past the lip where the flight meets the lip's base height
      const float a = std::atan(1.5f * lip / length), g = 9.81f + 2.5f, dt = 1e-4f;
      float x = 0, y = lip, vx = v * std::cos(a), vy = v * std::sin(a);
      while (y > 0) x += vx * dt, vy -= g * dt, y += vy * dt;
      return x;
    };
    const float landingEnd = gap + land->params[0];
    EXPECT_GE(touchDown(speed), gap + 3.5f) << "level " << level << ": gap " << gap << " lip " << lip;
    EXPECT_LE(touchDown(speed + 5.0f), landingEnd - 10.0f) << "level " << level << ": gap " << gap << " lip " << lip;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseContent, ::testing::Range(1, kLevels + 1));

TEST(CourseScripts, TrickMarkersOnTheirLevels) {
  for (int level : {13, 34, 35}) {
    CourseView v(level);
    ASSERT_NE(v.root, nullptr);
    EXPECT_GE(v.root->getComponentsInChildren<game::course::tricky>(true).size(), 1u) << "level " << level;
  }
}

TEST(CourseScripts, EveryTriggerScriptIsUsedSomewhere) {
  std::vector<std::string> seen;
  for (int level = 1; level <= kLevels; ++level) {
    CourseView v(level);
    ASSERT_NE(v.root, nullptr);
    std::vector<sky::GameObject*> all{v.root};
    for (size_t i = 0; i < all.size(); ++i)
      for (sky::GameObject* c : all[i]->children()) all.push_back(c);
    for (sky::GameObject* g : all)
      for (auto& c : g->components())
        if (c->typeInfo()) seen.push_back(c->typeInfo()->name);
  }
  for (const char* s : {"win", "fail", "spawn", "tricky", "openFence", "slide", "connect", "collsion", "heli_active",
                        "heli", "RaceCar", "ReverseCar", "off_race", "containerup"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << s << " is on no course";
}

}  // namespace
}  // namespace coursetest
