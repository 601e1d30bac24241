// SPDX-License-Identifier: MIT
#pragma once
// An engine with physics, animation and the bike types (the bike carries its rider), the riding test ground loaded,
// and helpers to hold inputs and step the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bike/BikeControl.h"
#include "bike/register_bike.h"
#include "core/fixture.h"
#include "platform/anim/register_anim.h"
#include "platform/core/content.h"
#include "platform/math/rotation.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/models/catalogue.h"
#include "platform/render/procedural_mesh.h"
#include "wiring/wiring.h"

namespace biketest {

struct RideFixture : skytest::EngineFixture {
  std::unique_ptr<sky::ContentLibrary> content;
  bike::BikeControl* bike = nullptr;
  std::unique_ptr<sky::AudioBackend> audioBackend;  ///< when set before load(), the engine plays through it
  std::string bikeTemplate;  ///< when set before load(), the bike ridden ("bikes/bike3"); else the ground's own

  RideFixture() {
    wiring::registerAllTypes(types);
  }

  /// Loads the test ground, plus whatever `extra` adds to the scene before it starts (course pieces,
  /// whose meshes the physics builds as the game does); call inside ASSERT_NO_FATAL_FAILURE.
  void load(const std::function<void(sky::Scene&)>& extra = nullptr) {
    start();
    if (audioBackend) engine->setAudio(std::move(audioBackend));
    sky::installPhysics(*engine, [](std::string_view mesh, const std::vector<float>& params, sky::CollisionMesh& out) {
      return sky::courseCollisionTriangles(mesh, params, out.vertices, out.indices);
    });
    sky::installAnimation(*engine);
    content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    engine->setContent(content.get());
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(
        2,
        [&](sky::Scene& s, std::string& e) {
          if (!content->buildSceneFile(s, groundFile(), e)) return false;
          if (extra) extra(s);
          return true;
        },
        &err))
        << err;
    bike = engine->findObjectOfType<bike::BikeControl>();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(body(), nullptr);
  }

  /// The test ground's scene file, with `bikeTemplate` in place of its bike when set.
  std::string groundFile() const {
    const std::string ground = "scenes/test_ride.json";
    if (bikeTemplate.empty()) return ground;
    std::ifstream in(std::string(SKY_TEST_CONTENT_DIR) + "/" + ground);
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& o : scene["objects"])
      if (o.value("id", "") == "bike") o["template"] = bikeTemplate;
    std::string name = bikeTemplate;
    for (char& ch : name)
      if (ch == '/') ch = '_';
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / ("test_ride_" + name + ".json");
    std::ofstream(file) << scene.dump();
    return file.string();
  }

  sky::Rigidbody& rb() const { return *bike->myRigidbody.get(); }
  sky::Rigidbody* body() const { return bike->myRigidbody.get(); }
  sky::WheelCollider& wheel(int i) const { return *bike->wheels[i].collider.get(); }
  sky::Transform& root() const { return bike->transform(); }

  /// Keyboard-style inputs of the simple control mode.
  void hold(float throttle, float steering = 0.0f) {
    engine->input().setAxisExternal("Vertical", throttle);
    engine->input().setAxisExternal("Horizontal", steering);
  }
  void key(const std::string& name, bool down) {
    if (down) engine->input().keyDown(name);
    else engine->input().keyUp(name);
  }

  /// Runs 60 Hz frames for `s` seconds, calling `each` after every frame.
  void ride(float s, const std::function<void()>& each = nullptr) {
    int n = static_cast<int>(s * 60.0f + 0.5f);
    for (int i = 0; i < n; ++i) {
      engine->frame(1.0f / 60.0f);
      if (each) each();
    }
  }
  /// Runs frames until exactly `n` more physics steps have been taken.
  void steps(int n) {
    long target = engine->physicsSteps() + n;
    while (engine->physicsSteps() < target) engine->frame(engine->time().fixedDeltaTime / 2.0f);
  }

  /// Puts the bike at `p` facing +z, at rest, before or between rides.
  void place(glm::vec3 p) {
    root().setPosition(p);
    root().setRotation(glm::quat(1, 0, 0, 0));
    rb().setVelocity(glm::vec3(0));
    rb().setAngularVelocity(glm::vec3(0));
  }

  float uprightness() const { return glm::dot(root().up(), glm::vec3(0, 1, 0)); }
  /// Heading in degrees about world up, 0 along +z, positive towards +x.
  float heading() const {
    glm::vec3 f = root().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

}  // namespace biketest
