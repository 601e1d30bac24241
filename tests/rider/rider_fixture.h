// SPDX-License-Identifier: MIT
#pragma once
// An engine with physics, animation, render data and the bike types, and a builder
// that loads a scene made in code (so behaviours wake with their fields already set).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bike/register_bike.h"
#include "core/fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_anim.h"
#include "platform/anim/rider_rig.h"
#include "platform/core/transform.h"
#include "platform/physics/register_physics.h"
#include "platform/render/procedural_mesh.h"
#include "wiring/wiring.h"

namespace ridertest {

struct RiderFixture : skytest::EngineFixture {
  RiderFixture() {
    wiring::registerAllTypes(types);
  }
  /// Starts the engine with physics and animation and loads the scene `build` makes.
  void load(const std::function<void(sky::Scene&)>& build) {
    start();
    sky::installPhysics(*engine);
    sky::installAnimation(*engine);
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(2, [&](sky::Scene& s, std::string&) { build(s); return true; }, &err)) << err;
  }
  static sky::GameObject* child(sky::Scene& s, sky::GameObject* parent, const char* name, glm::vec3 pos) {
    sky::GameObject* g = s.createObject(name, parent);
    g->transform().setLocalPosition(pos);
    return g;
  }
};

/// The rider's bones, as the rider template lays them out (joints at the bone origins).
struct RigBones {
  sky::GameObject* root = nullptr;
  sky::GameObject *pelvis, *spine, *head;
  sky::GameObject *upperArmL, *forearmL, *handL, *upperArmR, *forearmR, *handR;
  sky::GameObject *thighL, *shinL, *footL, *thighR, *shinR, *footR;

  /// Builds the bones under `root` and wires a RiderRig on it (which needs an Animator there).
  void build(sky::Scene& s, sky::GameObject* r) {
    using F = RiderFixture;
    root = r;
    pelvis = F::child(s, r, "Pelvis", {0, 0, 0});
    spine = F::child(s, pelvis, "Spine", {0, 0.05f, 0});
    head = F::child(s, spine, "Head", {0, 0.52f, 0});
    upperArmL = F::child(s, spine, "UpperArmL", {-0.2f, 0.48f, 0});
    forearmL = F::child(s, upperArmL, "ForearmL", {0, -0.3f, 0});
    handL = F::child(s, forearmL, "HandL", {0, -0.28f, 0});
    upperArmR = F::child(s, spine, "UpperArmR", {0.2f, 0.48f, 0});
    forearmR = F::child(s, upperArmR, "ForearmR", {0, -0.3f, 0});
    handR = F::child(s, forearmR, "HandR", {0, -0.28f, 0});
    thighL = F::child(s, pelvis, "ThighL", {-0.1f, 0, 0});
    shinL = F::child(s, thighL, "ShinL", {0, -0.44f, 0});
    footL = F::child(s, shinL, "FootL", {0, -0.44f, 0});
    thighR = F::child(s, pelvis, "ThighR", {0.1f, 0, 0});
    shinR = F::child(s, thighR, "ShinR", {0, -0.44f, 0});
    footR = F::child(s, shinR, "FootR", {0, -0.44f, 0});
  }
  sky::RiderRig* wire(sky::GameObject* r) const {
    auto* rig = r->addComponent<sky::RiderRig>();
    rig->pelvis.reset(&pelvis->transform());
    rig->spine.reset(&spine->transform());
    rig->head.reset(&head->transform());
    rig->upperArmLeft.reset(&upperArmL->transform());
    rig->forearmLeft.reset(&forearmL->transform());
    rig->handLeft.reset(&handL->transform());
    rig->upperArmRight.reset(&upperArmR->transform());
    rig->forearmRight.reset(&forearmR->transform());
    rig->handRight.reset(&handR->transform());
    rig->thighLeft.reset(&thighL->transform());
    rig->shinLeft.reset(&shinL->transform());
    rig->footLeft.reset(&footL->transform());
    rig->thighRight.reset(&thighR->transform());
    rig->shinRight.reset(&shinR->transform());
    rig->footRight.reset(&footR->transform());
    return rig;
  }
};

}  // namespace ridertest
