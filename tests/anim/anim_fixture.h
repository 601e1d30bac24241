// SPDX-License-Identifier: MIT
#pragma once
// An engine with the animation area installed and a behaviour that records calls.
#include <string>
#include <vector>

#include "core/fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_library.h"
#include "platform/anim/register_anim.h"
#include "platform/core/content_json.h"

namespace animtest {

/// Counts operation calls from animation events and IK passes.
class Probe : public sky::Behaviour {
 public:
  int calls = 0;
  int sum = 0;
  std::vector<int> ikLayers;
  std::vector<float> ikSeenPositionX;  // IK goal x read back inside the IK pass
  void ping() { ++calls; }
  void add(int n) { sum += n; }
  void OnAnimatorIK(int layer) override {
    ikLayers.push_back(layer);
    if (auto* a = getComponent<sky::Animator>()) {
      a->setIKPosition(sky::AvatarIKGoal::LeftHand, {1.5f, 0, 0});
      a->setIKPositionWeight(sky::AvatarIKGoal::LeftHand, 2.0f);
      ikSeenPositionX.push_back(a->getIKPosition(sky::AvatarIKGoal::LeftHand).x);
    }
  }
  static void reflect(sky::Reflect<Probe>& r) { r.op("ping", &Probe::ping).op("add", &Probe::add); }
};

struct AnimFixture : skytest::EngineFixture {
  std::shared_ptr<sky::ClipLibrary> clips;
  AnimFixture() {
    sky::registerAnimTypes(types);
    types.add<Probe>("Probe");
  }
  sky::Engine& start() {
    engine = std::make_unique<sky::Engine>(types, *prefs);
    sky::installUi(*engine);
    clips = sky::installAnimation(*engine);
    std::string err;
    engine->loadSceneNow(2, [](sky::Scene&, std::string&) { return true; }, &err);
    return *engine;
  }
  /// Adds a clip from JSON text; fails the test on a parse error.
  void clip(const std::string& name, const std::string& json) {
    auto r = sky::parseClip(sky::Json::parse(json), name, &types);
    ASSERT_TRUE(r.ok()) << r.error;
    clips->add(std::move(r.clip));
  }
};

}  // namespace animtest
