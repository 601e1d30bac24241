// SPDX-License-Identifier: MIT
#pragma once
// A live engine scene with a physics world, and builders for bodies, ground and a wheeled rig.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace physicstest {

// Starts an engine with an empty scene and a physics world for each test, and gives builders to
// fill it: create an object, add colliders and a body, then call step(). One step advances physics
// alone by this many seconds, so 50 steps make one second. makeRig combines the same builders into
// a wheeled body and returns plain pointers to the parts, which are valid only while the scene
// keeps those objects.
constexpr float kStep = 0.02f;

struct PhysicsFixture : ::testing::Test, skytest::EngineFixture {
  sky::PhysicsWorld* world = nullptr;

  // The order matters: component types are registered before the engine starts, physics is
  // installed before the scene loads, and the world is fetched last, from the loaded scene.
  PhysicsFixture() {
    sky::registerPhysicsTypes(types);
    start();
    sky::installPhysics(*engine);
    std::string err;
    // The loader adds nothing and reports success, so each test begins with an empty scene.
    engine->loadSceneNow(2, [](sky::Scene&, std::string&) { return true; }, &err);
    world = engine->scene().system<sky::PhysicsWorld>();
  }

  sky::Scene& scene() { return engine->scene(); }

  sky::GameObject* object(const std::string& name, glm::vec3 pos = glm::vec3(0.0f), sky::GameObject* parent = nullptr) {
    sky::GameObject* g = scene().createObject(name, parent);
    // With a parent, pos is relative to that parent; without one it is a world position.
    if (parent) g->transform().setLocalPosition(pos);
    else g->transform().setPosition(pos);
    return g;
  }

  template <class C>
  C* add(sky::GameObject* g) {
    return g->addComponent<C>();
  }

  /// A static box whose top face is at y = `top`.
  sky::GameObject* ground(float top = 0.0f, glm::vec3 size = {400, 2, 400}) {
    // The box is placed by its centre, half its height below the top: top 0 and height 2 give y =
    // -1.
    sky::GameObject* g = object("Ground", {0, top - size.y * 0.5f, 0});
    add<sky::BoxCollider>(g)->size = size;
    return g;
  }

  sky::Rigidbody* body(sky::GameObject* g, float mass = 1.0f) {
    auto* b = add<sky::Rigidbody>(g);
    b->mass = mass;
    return b;
  }

  /// Runs physics steps directly (the same calls the engine makes after FixedUpdate).
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world->physicsStep(kStep);
      world->afterPhysicsStep();
    }
  }
};

/// A bike-like rig: a box body, roll locked, with wheels in line (2) or at the corners (4).
struct Rig {
  sky::GameObject* root = nullptr;
  sky::Rigidbody* body = nullptr;
  std::vector<sky::WheelCollider*> wheels;
};

// The wheel values apply to each wheel alike; makeRig does not divide them by the number of
// wheels.
struct RigSpec {
  int wheels = 2;
  float bodyMass = 1000;
  float wheelMass = 20;
  float radius = 0.3f;
  float travel = 0.4f;
  float spring = 35000;
  float damper = 4000;
  float wheelBase = 1.6f;
  float track = 1.2f;  // 4 wheels only
};

inline Rig makeRig(PhysicsFixture& f, glm::vec3 pos, const RigSpec& s = {}, glm::quat rot = glm::quat(1, 0, 0, 0)) {
  Rig r;
  r.root = f.object("Bike", pos);
  // The wheels are placed in local coordinates, so they turn with the root.
  r.root->transform().setRotation(rot);
  r.root->tag = "Player";
  r.body = f.body(r.root, s.bodyMass);
  // Two wheels in line give no support sideways, so the roll axis is locked to keep the rig
  // upright.
  if (s.wheels == 2) r.body->constraints = sky::RigidbodyConstraints::FreezeRotationZ;
  auto* box = f.add<sky::BoxCollider>(r.root);
  // The box spans y 0.2 to 0.5 above the root, while the wheels are mounted at y = 0.
  box->center = {0, 0.35f, 0};
  box->size = {s.wheels == 2 ? 0.5f : s.track + 0.2f, 0.3f, s.wheelBase + 0.4f};
  // The order here is the order of Rig::wheels. Two wheels: z = 0.8, then -0.8 with the default
  // base. Otherwise four, whatever the count asked for: x = -0.6 front and rear, then x = 0.6
  // front and rear.
  std::vector<glm::vec3> spots;
  if (s.wheels == 2) spots = {{0, 0, s.wheelBase / 2}, {0, 0, -s.wheelBase / 2}};
  else
    for (float x : {-s.track / 2, s.track / 2})
      for (float z : {s.wheelBase / 2, -s.wheelBase / 2}) spots.push_back({x, 0, z});
  for (size_t i = 0; i < spots.size(); ++i) {
    sky::GameObject* w = f.object("Wheel" + std::to_string(i), spots[i], r.root);
    auto* wc = f.add<sky::WheelCollider>(w);
    wc->mass = s.wheelMass;
    wc->radius = s.radius;
    wc->suspensionDistance = s.travel;
    wc->suspensionSpring.spring = s.spring;
    wc->suspensionSpring.damper = s.damper;
    r.wheels.push_back(wc);
  }
  return r;
}

// Turns the world velocity into the body's own axes: z is speed along the rig, x is sideways
// slide.
inline glm::vec3 localVelocity(const Rig& r) { return glm::inverse(r.body->rotation()) * r.body->velocity(); }

}  // namespace physicstest
