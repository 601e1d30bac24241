// SPDX-License-Identifier: MIT
// Rigid bodies: force modes, drag, gravity, rotation locks, teleports, kinematic motion,
// centre of mass and bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics_fixture.h"
#include "platform/math/rotation.h"

namespace {

using namespace physicstest;
using sky::ForceMode;
using sky::RigidbodyConstraints;

struct BodyTest : PhysicsFixture {
  sky::Rigidbody* floating(float mass = 2.0f, glm::vec3 pos = {0, 10, 0}) {
    world->gravity = glm::vec3(0.0f);
    sky::GameObject* g = object("Body", pos);
    add<sky::SphereCollider>(g)->radius = 0.5f;
    sky::Rigidbody* b = body(g, mass);
    b->angularDrag = 0;
    return b;
  }
};

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step of (10, 0, 0) on 2 kg
  } cases[] = {
      {ForceMode::Force, 10.0f / 2 * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  int i = 0;
  for (const Case& c : cases) {
    sky::Rigidbody* b = floating(2.0f, {10.0f * i++, 10, 0});
    step();  // joins the world
    b->addForce({10, 0, 0}, c.mode);
    step();
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    step();  // forces last one step only
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
  }
}

TEST_F(BodyTest, DragScalesVelocityByOneOverOnePlusStepTimesDrag) {
  sky::Rigidbody* b = floating();
  b->drag = 2.0f;
  b->angularDrag = 3.0f;
  b->setVelocity({10, 0, 0});
  b->setAngularVelocity({0, 1, 0});
  step();
  EXPECT_NEAR(b->velocity().x, 10.0f / (1 + kStep * 2), 1e-4f);
  step(4);
  EXPECT_NEAR(b->velocity().x, 10.0f / std::pow(1 + kStep * 2, 5.0f), 1e-4f);
  EXPECT_NEAR(b->angularVelocity().y, 1.0f / std::pow(1 + kStep * 3, 5.0f), 1e-4f);
}

TEST_F(BodyTest, FallsUnderGravityAndWritesItsPoseBack) {
  sky::GameObject* g = object("Ball", {0, 50, 0});
  add<sky::SphereCollider>(g);
  sky::Rigidbody* b = body(g);
  step(50);
  EXPECT_NEAR(b->velocity().y, -9.81f * 50 * kStep, 1e-3f);
  EXPECT_LT(g->transform().position().y, 50 - 4.0f);
  EXPECT_EQ(g->transform().position(), b->position());
}

TEST_F(BodyTest, LocalRollLockHoldsWhileYawedAndPitched) {
  // Turned 40° in yaw and 20° in pitch: a torque about the body's own z must not roll it, while
  // turning about its other axes still works. A lock about the world z would fail both checks.
  glm::quat start = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  for (bool locked : {true, false}) {
    sky::Rigidbody* b = floating(5.0f, {locked ? 0.0f : 20.0f, 10, 0});
    b->transform().setRotation(start);
    if (locked) b->constraints = RigidbodyConstraints::FreezeRotationZ;
    step();
    for (int i = 0; i < 30; ++i) {
      b->addRelativeTorque({0, 0, 20});
      step();
    }
    glm::vec3 right = b->rotation() * glm::vec3(1, 0, 0);
    float turned = glm::degrees(std::acos(std::clamp(glm::dot(right, start * glm::vec3(1, 0, 0)), -1.0f, 1.0f)));
    if (locked) EXPECT_LT(turned, 0.01f);
    else EXPECT_GT(turned, 5.0f);
    if (!locked) continue;
    b->setAngularVelocity(b->rotation() * glm::vec3(0.5f, -0.7f, 3.0f));
    step();
    glm::vec3 local = glm::inverse(b->rotation()) * b->angularVelocity();
    EXPECT_NEAR(local.z, 0.0f, 1e-5f);
    EXPECT_GT(glm::length(glm::vec2(local.x, local.y)), 0.8f);
  }
}

TEST_F(BodyTest, TransformWriteTeleportsAndKeepsVelocity) {
  sky::GameObject* g = object("Ball", {0, 50, 0});
  add<sky::SphereCollider>(g);
  sky::Rigidbody* b = body(g);
  b->interpolate = true;
  step(10);
  glm::vec3 v = b->velocity();
  g->transform().setPosition({30, 80, -5});
  EXPECT_EQ(b->position(), glm::vec3(30, 80, -5));  // game code reads where it put the body
  step();
  EXPECT_NEAR(b->position().x, 30.0f, 1e-4f);
  EXPECT_NEAR(b->position().y, 80.0f + (v.y - 9.81f * kStep) * kStep, 1e-3f);
  EXPECT_NEAR(b->velocity().y, v.y - 9.81f * kStep, 1e-3f);
  glm::vec3 drawn;
  glm::quat rot;
  b->interpolatedPose(0.0f, drawn, rot);
  EXPECT_NEAR(drawn.x, 30.0f, 1e-4f);  // no smear from the old place
}

// A body under another object is placed anew when anything above it moves between steps, not
// only its own transform: the step reads the pose again whenever the chain changed.
TEST_F(BodyTest, WriteAboveTheBodyTeleportsIt) {
  struct Case {
    const char* name;
    void (*move)(sky::GameObject& holder, sky::GameObject& other);
  };
  const Case cases[] = {
      {"holder moved", [](sky::GameObject& h, sky::GameObject&) { h.transform().setPosition({20, 60, 4}); }},
      {"holder turned", [](sky::GameObject& h, sky::GameObject&) { h.transform().setRotation(sky::euler({0, 0, 90})); }},
      {"body given another holder",
       [](sky::GameObject& h, sky::GameObject& o) { h.transform().child(0)->setParent(&o.transform(), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sky::GameObject* holder = object("Holder", {0, 50, 0});
    sky::GameObject* other = object("Other", {-40, 70, 10});
    sky::GameObject* g = object("Ball", {3, 0, 0}, holder);
    add<sky::SphereCollider>(g);
    sky::Rigidbody* b = body(g);
    step(5);
    c.move(*holder, *other);
    const glm::vec3 placed = g->transform().position();
    step();
    // One step's fall from where the write put it, not from where the body was.
    EXPECT_NEAR(b->position().x, placed.x, 1e-3f);
    EXPECT_NEAR(b->position().z, placed.z, 1e-3f);
    EXPECT_NEAR(b->position().y, placed.y, 0.1f);
  }
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  ground();
  sky::GameObject* pusher = object("Pusher", {-3, 1, 0});
  add<sky::BoxCollider>(pusher)->size = {1, 2, 4};
  sky::Rigidbody* k = body(pusher, 100);
  k->isKinematic = true;
  sky::GameObject* crate = object("Crate", {0, 0.5f, 0});
  add<sky::BoxCollider>(crate);
  sky::Rigidbody* c = body(crate, 1);
  step(20);
  for (int i = 0; i < 100; ++i) {
    pusher->transform().translate({0.05f, 0, 0}, sky::Space::World);
    step();
  }
  EXPECT_NEAR(k->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(k->velocity().x, 0.05f / kStep, 1e-2f);
  EXPECT_GT(c->position().x, 2.3f);  // pushed ahead of the pusher's front face (x = 2.5)
  k->movePosition({10, 1, 0});
  step();
  EXPECT_NEAR(pusher->transform().position().x, 10.0f, 1e-4f);
}

TEST_F(BodyTest, CentreOfMassTurnsOffCentreForces) {
  sky::Rigidbody* b = floating(1.0f);
  b->setCenterOfMass({0, -0.6f, 0});
  step();
  EXPECT_TRUE(b->centerOfMassExplicit());
  EXPECT_NEAR(glm::distance(b->worldCenterOfMass(), b->position() + glm::vec3(0, -0.6f, 0)), 0.0f, 1e-5f);
  b->addForceAtPosition({5, 0, 0}, b->worldCenterOfMass());
  step();
  EXPECT_NEAR(glm::length(b->angularVelocity()), 0.0f, 1e-6f);
  b->addForceAtPosition({5, 0, 0}, b->position());  // 0.6 m above the centre of mass
  step();
  EXPECT_LT(b->angularVelocity().z, -1e-3f);  // pushed +x above the centre: turns about −z
  b->resetCenterOfMass();
  EXPECT_EQ(b->centerOfMass(), glm::vec3(0.0f));
}

TEST_F(BodyTest, MoveRotationTurnsADynamicBodyAtTheNextStep) {
  sky::Rigidbody* b = floating();
  step();
  glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  b->moveRotation(q);
  step();
  EXPECT_NEAR(std::fabs(glm::dot(b->rotation(), q)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(b->transform().rotation(), q)), 1.0f, 1e-5f);
}

TEST_F(BodyTest, NonFiniteInputIsDropped) {
  sky::Rigidbody* b = floating();
  b->setVelocity({1, 0, 0});
  step();
  b->addForce({NAN, 0, 0});
  b->addForce({0, INFINITY, 0}, ForceMode::Impulse);
  b->setVelocity({NAN, 1, 1});
  b->addTorque({0, NAN, 0});
  b->moveRotation(glm::quat(NAN, 0, 0, 0));
  step();
  EXPECT_NEAR(b->velocity().x, 1.0f, 1e-5f);
  EXPECT_TRUE(std::isfinite(b->position().x) && std::isfinite(b->rotation().w));
}

}  // namespace
