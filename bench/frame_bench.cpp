// SPDX-License-Identifier: MIT
// One engine frame with 10,000 objects and 1,000 behaviours, the shape of a
// large course: most objects are inert scenery, a tenth carry behaviours.
#include <benchmark/benchmark.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/prefs/pref_store.h"

namespace {

struct Spinner : sky::Behaviour {
  float angle = 0;
  void Update() override {
    angle += 90.0f * time().deltaTime;
    transform().setLocalEulerAngles({0, angle, 0});
  }
  void FixedUpdate() override { transform().translate({0, 0, 0.001f}); }
};

void BM_Frame10kObjects1kBehaviours(benchmark::State& state) {
  sky::TypeRegistry types;
  sky::registerCoreTypes(types);
  types.add<Spinner>("Spinner");
  auto prefs = sky::PrefStore::openInMemory();
  sky::Engine engine(types, *prefs);
  engine.loadSceneNow(2, [](sky::Scene& s, std::string&) {
    // 100 groups of 100 objects, three levels deep, every tenth with a behaviour.
    for (int g = 0; g < 100; ++g) {
      sky::GameObject* group = s.createObject("group");
      sky::GameObject* parent = group;
      for (int i = 1; i < 100; ++i) {
        sky::GameObject* o = s.createObject("piece", i % 33 == 1 ? group : parent);
        if (i % 33 == 1) parent = o;
        o->transform().setLocalPosition({float(i), 0, float(g)});
      }
    }
    return true;
  });
  int added = 0;
  for (auto& o : engine.scene().objects())
    if (added < 1000 && (&o - &engine.scene().objects()[0]) % 10 == 0) {
      o->addComponent<Spinner>();
      ++added;
    }
  engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  state.counters["objects"] = static_cast<double>(engine.scene().objects().size());
  state.counters["behaviours"] = added;
}
BENCHMARK(BM_Frame10kObjects1kBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace


