// SPDX-License-Identifier: MIT
// Wheel colliders on a body: static load, rolling, braking, slip, slopes, speed,
// stability at the bike's settings, and a step that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "support/alloc_counter.h"
#include "physics/physics_fixture.h"

namespace {

using namespace physicstest;

struct WheelTest : PhysicsFixture {
  /// A static slab tilted `degrees` about x (rising towards −z), top surface through the origin.
  sky::GameObject* slope(float degrees) {
    sky::GameObject* g = object("Slope");
    g->transform().setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
    g->transform().setPosition(g->transform().rotation() * glm::vec3(0, -1, 0));
    add<sky::BoxCollider>(g)->size = {40, 2, 200};
    return g;
  }
  /// A flat course of `cells`² quads (2 triangles each) of `cell` metres.
  sky::MeshCollider* meshGround(int cells, float cell) {
    auto* m = add<sky::MeshCollider>(object("Course"));
    float half = cells * cell * 0.5f;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) m->vertices.push_back({x * cell - half, 0, z * cell - half});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        int i = z * (cells + 1) + x;
        m->indices.insert(m->indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
      }
    return m;
  }
};

TEST_F(WheelTest, StaticLoadCompressesEachSpringByWeightOverStiffness) {
  struct Case {
    int wheels;
    float mass, travel, spring;
  } cases[] = {{2, 1000, 0.4f, 35000}, {4, 1000, 0.2f, 35000}, {2, 300, 0.3f, 20000}};
  float x = 0;
  for (const Case& c : cases) {
    RigSpec s;
    s.wheels = c.wheels;
    s.bodyMass = c.mass;
    s.travel = c.travel;
    s.spring = c.spring;
    ground();
    Rig r = makeRig(*this, {x, 0.8f, 0}, s);
    step(400);
    for (auto* w : r.wheels) {
      float fromTarget = w->compression() - w->suspensionSpring.targetPosition * c.travel;
      EXPECT_NEAR(fromTarget, c.mass * 9.81f / (c.wheels * c.spring), 2e-3f) << c.wheels << " wheels, " << c.mass << " kg";
      sky::WheelHit hit;
      ASSERT_TRUE(w->getGroundHit(hit));
      EXPECT_NEAR(hit.force, c.mass * 9.81f / c.wheels, c.mass * 0.2f);
    }
    // At rest it stays put: no jitter, no creep.
    glm::vec3 p = r.body->position();
    step(100);
    EXPECT_LT(glm::distance(p, r.body->position()), 1e-3f);
    EXPECT_LT(glm::length(r.body->velocity()), 1e-3f);
    x += 10;
  }
}

TEST_F(WheelTest, FreeRollingWheelTurnsAtSpeedOverCircumference) {
  ground();
  Rig r = makeRig(*this, {0, 0.4f, 0});
  step(100);
  r.body->setVelocity({0, 0, 12});
  step(50);
  float v = localVelocity(r).z;
  ASSERT_GT(v, 10.0f);
  for (auto* w : r.wheels) EXPECT_NEAR(w->rpm(), v / (2 * glm::pi<float>() * w->radius) * 60, 0.01f * w->rpm());
}

TEST_F(WheelTest, FullBrakeAtSpeedLocksAndStopsWithoutReversing) {
  ground();
  for (float wheelMass : {20.0f, 1000.0f}) {  // the bike's wheels weigh 1000 in its settings
    RigSpec s;
    s.wheelMass = wheelMass;
    Rig r = makeRig(*this, {wheelMass / 100, 0.4f, 0}, s);
    step(100);
    r.body->setVelocity({0, 0, 15});
    step(20);
    float previous = localVelocity(r).z;
    bool lockedAtSpeed = false;
    float furthest = -1e9f;  // along the heading, mean of the wheels' contact points
    for (auto* w : r.wheels) w->brakeTorque = 8000;
    for (int i = 0; i < 400; ++i) {
      step();
      float v = localVelocity(r).z;
      if (previous > 0.5f) {
        EXPECT_LE(v, previous + 1e-3f) << "braking pushed the rig on, step " << i;
      }
      float contact = 0;
      for (auto* w : r.wheels) {
        sky::WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        contact += hit.point.z / r.wheels.size();
        EXPECT_GE(w->rpm(), 0.0f) << "wheel spun backwards, step " << i;
        lockedAtSpeed = lockedAtSpeed || (w->rpm() == 0 && v > 3);
      }
      furthest = std::max(furthest, contact);
      EXPECT_GT(contact, furthest - 0.03f) << "rig rolled back, step " << i;  // pitching back on its springs is allowed
      previous = v;
    }
    EXPECT_TRUE(lockedAtSpeed) << wheelMass;
    EXPECT_LT(glm::length(r.body->velocity()), 1e-2f);
    for (auto* w : r.wheels) EXPECT_EQ(w->rpm(), 0.0f);
  }
}

TEST_F(WheelTest, SidewaysSlipOfASlidingWheelIsItsSlipAngle) {
  ground();
  Rig r = makeRig(*this, {0, 0.4f, 0});
  step(100);
  for (float degrees : {10.0f, -25.0f}) {
    float a = glm::radians(degrees);
    r.body->setVelocity({10 * std::sin(a), 0, 10 * std::cos(a)});
    r.body->setAngularVelocity(glm::vec3(0.0f));
    step();
    for (auto* w : r.wheels) {
      sky::WheelHit hit;
      ASSERT_TRUE(w->getGroundHit(hit));
      EXPECT_NEAR(hit.sidewaysSlip, a, 2e-3f) << degrees;
      EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-3f);
      EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
    }
  }
}

TEST_F(WheelTest, BrakedRigHoldsOnASlopeWithoutCreepOrJitter) {
  const float degrees = 25;
  slope(degrees);
  glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
  for (bool braked : {true, false}) {
    Rig r = makeRig(*this, tilt * glm::vec3(braked ? -5.0f : 5.0f, 0.45f, 0), {}, tilt);
    for (auto* w : r.wheels) w->brakeTorque = braked ? 8000.0f : 0.0f;
    step(150);
    glm::vec3 p = r.body->position();
    step(250);
    float moved = glm::distance(p, r.body->position());
    if (!braked) {
      EXPECT_GT(moved, 1.0f);  // free wheels roll away: the hold is the brake's doing
      continue;
    }
    EXPECT_LT(moved, 5e-3f);
    EXPECT_LT(glm::length(r.body->velocity()), 1e-2f);
    // A round wheel sits on the slope, its centre one radius from the surface (a single ray
    // under the centre would sink it by r(1/cos θ − 1), 3 cm here).
    glm::vec3 n = tilt * glm::vec3(0, 1, 0);
    for (auto* w : r.wheels) {
      glm::vec3 c;
      glm::quat q;
      w->getWorldPose(c, q);
      EXPECT_NEAR(glm::dot(c, n), w->radius, 5e-3f);
      EXPECT_EQ(w->rpm(), 0.0f);
    }
  }
}

// Rolls a rig towards a 6 cm kerb whose face stands at z = 3: its round front wheel touches the
// kerb's edge while its centre is still short of the face, by less than its radius.
void expectFrontMeetsKerbEarly(PhysicsFixture& f) {
  Rig r = makeRig(f, {0, 0.4f, -2});
  f.step(100);
  r.body->setVelocity({0, 0, 2});
  sky::WheelCollider* front = r.wheels[0];
  float touchedAt = 1e9f;
  for (int i = 0; i < 150 && touchedAt > 1e8f; ++i) {
    f.step();
    sky::WheelHit hit;
    glm::vec3 c;
    glm::quat q;
    front->getWorldPose(c, q);
    if (front->getGroundHit(hit) && hit.point.y > 0.02f) touchedAt = c.z;
  }
  EXPECT_LT(touchedAt, 3.0f - 0.05f);
  EXPECT_GT(touchedAt, 3.0f - front->radius);
}

TEST_F(WheelTest, RoundWheelMeetsAStepBeforeItsCentreReachesIt) {
  // A 6 cm kerb from z = 3 on: a round wheel touches its edge while the centre is still
  // short of it; a ray under the centre would only find it once the centre is over it.
  ground();
  sky::GameObject* kerb = object("Kerb", {0, 0.03f, 11.5f});
  add<sky::BoxCollider>(kerb)->size = {10, 0.06f, 17};
  expectFrontMeetsKerbEarly(*this);
}

// The same kerb as part of the course mesh: the wheel meets its edge through the triangles it
// keeps, wherever the mesh object stands and however it is turned (the kerb is built in place
// in the world, its vertices given in the mesh's frame).
TEST_F(WheelTest, RoundWheelMeetsAMeshKerbHoweverTheMeshIsPlaced) {
  struct Case {
    const char* name;
    glm::vec3 position;
    float turn;  // about y (degrees)
  } cases[] = {
      {"at the origin", {0, 0, 0}, 0},
      {"turned half round and moved", {7, 0, 6}, 180},
      {"turned at a slant, moved and raised", {-3, 0.5f, 2}, 37},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (auto& o : scene().objects()) engine->destroy(o.get());
    engine->frame(0.0f);
    sky::GameObject* g = object("Course", k.position);
    g->transform().setRotation(glm::angleAxis(glm::radians(k.turn), glm::vec3(0, 1, 0)));
    auto* m = add<sky::MeshCollider>(g);
    const glm::mat4 toLocal = g->transform().worldToLocal();
    // Ground up to z = 3, a 6 cm face, the kerb's top beyond (world coordinates).
    const glm::vec3 world[] = {{-5, 0, -20}, {5, 0, -20}, {-5, 0, 3},     {5, 0, 3},
                               {-5, 0.06f, 3}, {5, 0.06f, 3}, {-5, 0.06f, 20}, {5, 0.06f, 20}};
    for (glm::vec3 v : world) m->vertices.push_back(glm::vec3(toLocal * glm::vec4(v, 1)));
    m->indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    expectFrontMeetsKerbEarly(*this);
  }
}

TEST_F(WheelTest, MotorDrivesForwardAndAirborneWheelSpinsFromTorque) {
  ground();
  Rig r = makeRig(*this, {0, 0.4f, 0});
  step(100);
  r.wheels[1]->motorTorque = 600;
  step(100);
  EXPECT_GT(localVelocity(r).z, 3.0f);
  EXPECT_GT(r.wheels[1]->rpm(), 0.0f);

  sky::GameObject* lone = object("Lone", {50, 30, 0});
  sky::Rigidbody* b = body(lone, 50);
  b->useGravity = false;
  auto* w = add<sky::WheelCollider>(object("W", {0, 0, 0}, lone));
  w->wheelDampingRate = 0;
  w->motorTorque = 10;
  step();
  sky::WheelHit hit;
  hit.force = 123;
  EXPECT_FALSE(w->getGroundHit(hit));
  EXPECT_FALSE(w->isGrounded());
  EXPECT_EQ(hit.force, 0.0f);
  EXPECT_EQ(hit.collider, nullptr);
  float inertia = 0.5f * w->mass * w->radius * w->radius;
  EXPECT_NEAR(w->angularVelocity(), 10 / inertia * kStep, 1e-5f);
}

TEST_F(WheelTest, StaysOnACoarseMeshAtLoopSpeed) {
  meshGround(4, 150.0f);  // 600 m square in 32 triangles
  Rig r = makeRig(*this, {0, 0.4f, -250}, {});
  step(100);
  float settled = r.body->position().y;
  r.body->setVelocity({0, 0, 45});
  for (int i = 0; i < 400; ++i) {
    step();
    for (auto* w : r.wheels) ASSERT_TRUE(w->isGrounded()) << "step " << i;
    // The first second pitches it while the tyres spin the still wheels up to 45 m/s.
    if (i > 50) {
      ASSERT_NEAR(r.body->position().y, settled, 0.03f) << "step " << i;
    }
  }
  EXPECT_NEAR(r.body->position().y, settled, 0.02f);
  EXPECT_GT(r.body->position().z, 50.0f);
}

TEST_F(WheelTest, FastBodyDoesNotTunnelThroughAThinMesh) {
  meshGround(2, 20.0f);
  sky::GameObject* g = object("Shot", {3, 20, 7});
  add<sky::SphereCollider>(g)->radius = 0.2f;
  sky::Rigidbody* b = body(g, 5);
  b->setVelocity({0, -150, 0});  // 3 m per step
  step(60);
  EXPECT_GT(b->position().y, 0.0f);
}

// The band test before a fast body's sweep keeps the mesh triangles it gathered around the
// body for the next steps: a wall met while riding over those kept triangles must still stop
// the body, whether the wall is part of the deck's own mesh or a mesh of its own raised into
// the path after the body has passed over it (its triangles kept while they lay low).
TEST_F(WheelTest, FastBodyOverAKeptDeckStopsAtAWall) {
  struct Case {
    const char* name;
    bool ownMesh;     // the wall is a mesh of its own, sunk below the path until raised
    int raiseAtStep;  // step the sunk wall comes up (own mesh only)
  } cases[] = {{"wall in the deck's mesh", false, 0}, {"own wall raised into the path", true, 8}};
  float x = 0;  // each case on its own deck
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* deck = meshGround(4, 20.0f);  // 80 m square at y = 0
    deck->transform().setPosition({x, 0, 0});
    auto* wall = deck;
    if (c.ownMesh) wall = add<sky::MeshCollider>(object("Wall", {x, -3, 0}));
    // A wall across the path at z = 20, 2 m tall: no thickness, so only the sweep stops a body
    // moving more than its size in a step.
    const int base = static_cast<int>(wall->vertices.size());
    for (glm::vec3 v : {glm::vec3(-5, 0, 20), glm::vec3(5, 0, 20), glm::vec3(-5, 2, 20), glm::vec3(5, 2, 20)})
      wall->vertices.push_back(v);
    wall->indices.insert(wall->indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    sky::GameObject* g = object("Shot", {x, 0.5f, -30});
    add<sky::SphereCollider>(g)->radius = 0.2f;
    sky::Rigidbody* b = body(g, 5);
    b->useGravity = false;
    b->setVelocity({0, 0, 60});  // 1.2 m per step
    float farthest = -1e9f;
    for (int i = 0; i < 60; ++i) {
      if (c.ownMesh && i == c.raiseAtStep) wall->transform().setPosition({x, 0, 0});
      step();
      farthest = std::max(farthest, b->position().z);
    }
    EXPECT_LT(farthest, 20.0f);
    EXPECT_GT(farthest, 15.0f);  // it rode over the deck up to the wall
    x += 200;
  }
}

// The fast-body ray follows the shapes, not the centre of mass: a rig whose centre of mass
// sits near the ground (as a bike's does) rides up a ramp at speed instead of being stopped
// where a ray at ground level would meet the slope.
TEST_F(WheelTest, FastRigWithALowCentreOfMassRidesUpARamp) {
  ground();
  sky::GameObject* ramp = object("Ramp");
  glm::quat tilt = glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0));  // rises towards +z
  ramp->transform().setRotation(tilt);
  ramp->transform().setPosition(glm::vec3(0, 0, 20) + tilt * glm::vec3(0, -1, 20));
  add<sky::BoxCollider>(ramp)->size = {10, 2, 40};
  Rig r = makeRig(*this, {0, 0.6f, 0});
  r.body->setCenterOfMass({0, -0.35f, 0});  // about 0.2 m above the ground
  step(50);
  const float speed = 20.0f;  // 0.4 m per step: past the sweep's threshold
  r.body->setVelocity({0, 0, speed});
  for (auto* w : r.wheels) w->motorTorque = 150;
  float slowest = speed;
  for (int i = 0; i < 100; ++i) {
    step();
    if (r.body->position().z < 30) slowest = std::min(slowest, r.body->velocity().z);
  }
  EXPECT_GT(slowest, 0.6f * speed);
  EXPECT_GT(r.body->position().z, 30.0f);
  EXPECT_GT(r.body->position().y, 2.5f);
}

TEST_F(WheelTest, BikeSettingsAreStableAtFiftyHertz) {
  ground();
  for (float wheelMass : {20.0f, 1000.0f}) {
    RigSpec s;
    s.wheelMass = wheelMass;
    s.travel = 0.2f;  // the bike's suspension travel
    s.bodyMass = 350;
    Rig r = makeRig(*this, {wheelMass / 100, 0.6f, 0}, s);  // dropped from 0.2 m
    for (auto* w : r.wheels) w->brakeTorque = 8000;
    step(250);
    float maxSpin = 0, maxSpeed = 0;
    for (int i = 0; i < 250; ++i) {
      step();
      maxSpin = std::max(maxSpin, glm::length(r.body->angularVelocity()));
      maxSpeed = std::max(maxSpeed, glm::length(r.body->velocity()));
    }
    EXPECT_LT(maxSpin, 1e-2f) << wheelMass;
    EXPECT_LT(maxSpeed, 1e-2f) << wheelMass;
  }
}

// Wheels keep the mesh triangles they gathered between steps; whatever changes the ground
// under them must reach the very next step's contact.
TEST_F(WheelTest, KeptGroundTrianglesFollowTheMeshUnderTheWheel) {
  struct Case {
    const char* name;
    std::function<void(WheelTest&, sky::MeshCollider*&)> change;
    float groundY;
  } cases[] = {
      {"mesh raised", [](WheelTest&, sky::MeshCollider*& m) { m->transform().setPosition({0, 0.05f, 0}); }, 0.05f},
      {"mesh rebuilt higher, same object",
       [](WheelTest&, sky::MeshCollider*& m) {
         for (auto& v : m->vertices) v.y += 0.08f;
         m->rebuild();
       },
       0.08f},
      {"mesh replaced by a lower one",
       [](WheelTest& t, sky::MeshCollider*& m) {
         t.engine->destroy(&m->gameObject());
         m = t.meshGround(20, 10.0f);
         m->transform().setPosition({0, -0.05f, 0});
       },
       -0.05f},
      {"mesh gone, a box in its place",
       [](WheelTest& t, sky::MeshCollider*& m) {
         t.engine->destroy(&m->gameObject());
         m = nullptr;
         t.ground(0.04f);
       },
       0.04f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (auto& o : scene().objects()) engine->destroy(o.get());
    engine->frame(0.0f);
    sky::MeshCollider* mesh = meshGround(20, 10.0f);
    Rig r = makeRig(*this, {0, 0.4f, 0});
    step(60);
    r.body->setVelocity({0, 0, 3});
    step(5);  // rolling: the wheels have gathered the triangles around them
    sky::WheelHit hit;
    ASSERT_TRUE(r.wheels[0]->getGroundHit(hit));
    ASSERT_NEAR(hit.point.y, 0.0f, 1e-4f);
    k.change(*this, mesh);
    engine->frame(0.0f);  // destroyed objects go at the end of a frame
    step();
    for (auto* w : r.wheels) {
      ASSERT_TRUE(w->getGroundHit(hit));
      EXPECT_NEAR(hit.point.y, k.groundY, 1e-4f);
    }
  }
}

// A wheel keeps the static pieces around it between steps and tries the bodies every step: a
// piece or a body moved under a wheel rolling on its kept triangles is the ground at once, and
// the mesh is again once it has gone.
TEST_F(WheelTest, PieceOrBodyMovedUnderARollingWheelIsItsGround) {
  struct Case {
    const char* name;
    bool kinematic;  // the slab is a kinematic body, not a static piece
    bool movedIn;    // from far away to under the front wheel (else the other way)
  } cases[] = {
      {"static piece moved in", false, true},
      {"kinematic body moved in", true, true},
      {"static piece moved away", false, false},
      {"kinematic body moved away", true, false},
  };
  constexpr float kTop = 0.04f;  // the slab's top (m)
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (auto& o : scene().objects()) engine->destroy(o.get());
    engine->frame(0.0f);
    meshGround(20, 10.0f);
    Rig r = makeRig(*this, {0, 0.4f, 0});
    const glm::vec3 far(30, kTop * 0.5f, 0);
    sky::GameObject* slab = object("Slab", far);
    auto* box = add<sky::BoxCollider>(slab);
    box->size = {3, kTop, 3};
    if (k.kinematic) body(slab)->setKinematic(true);
    step(60);
    r.body->setVelocity({0, 0, 3});
    step(5);  // rolling: the wheels have gathered what lies around them
    auto under = [&] {
      glm::vec3 p = r.wheels[0]->transform().position();
      return glm::vec3(p.x, kTop * 0.5f, p.z + 0.06f);  // a step ahead of the wheel
    };
    if (!k.movedIn) {
      slab->transform().setPosition(under());
      step();
      step();
    }
    sky::WheelHit hit;
    ASSERT_TRUE(r.wheels[0]->getGroundHit(hit));
    ASSERT_NEAR(hit.point.y, k.movedIn ? 0.0f : kTop, 1e-4f);
    slab->transform().setPosition(k.movedIn ? under() : far);
    step(2);  // a body's bounds follow its move in the step's own pass, after the wheels
    ASSERT_TRUE(r.wheels[0]->getGroundHit(hit));
    EXPECT_NEAR(hit.point.y, k.movedIn ? kTop : 0.0f, 1e-4f);
    EXPECT_EQ(hit.collider == box, k.movedIn);
  }
}

TEST_F(WheelTest, SteadyStepsAllocateNothing) {
  meshGround(20, 10.0f);
  Rig r = makeRig(*this, {0, 0.4f, 0});
  sky::GameObject* crate = object("Crate", {5, 0.5f, 5});
  add<sky::BoxCollider>(crate);
  body(crate, 10);
  sky::GameObject* zone = object("Zone", {0, 0.5f, 0});
  auto* t = add<sky::BoxCollider>(zone);
  t->isTrigger = true;
  t->size = {4, 4, 4};
  step(200);
  r.wheels[1]->motorTorque = 50;
  r.wheels[0]->steerAngle = 5;
  step(50);
  long before = skytest::allocationCount();
  for (int i = 0; i < 500; ++i) {
    step();
    r.body->addForce({0, 0, 1});
    (void)world->raycast({0, 10, 0}, {0, -1, 0}, 20);
  }
  long allocations = skytest::allocationCount() - before;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
