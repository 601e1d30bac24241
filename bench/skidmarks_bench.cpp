// SPDX-License-Identifier: MIT
// Skid marks: laying one section (every physics step per sliding wheel) and rebuilding
// the mesh from a full ring of 1,024 joined sections (a frame after a slide on a worn course).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bike/Skidmarks.h"
#include "bike/register_bike.h"
#include "core/fixture.h"
#include "platform/anim/register_anim.h"
#include "platform/physics/register_physics.h"
#include "platform/render/procedural_mesh.h"
#include "wiring/wiring.h"

namespace {

struct MarkScene {
  skytest::EngineFixture f;
  bike::Skidmarks* marks = nullptr;
  MarkScene() {
    wiring::registerAllTypes(f.types);
    f.start();
    std::string err;
    f.engine->loadSceneNow(
        2, [&](sky::Scene& s, std::string&) {
          marks = s.createObject("Skidmarks")->addComponent<bike::Skidmarks>();
          return true;
        },
        &err);
  }
  // Two wheels' strips, long enough to fill the ring several times over.
  void fill(int sections) {
    int a = -1, b = -1;
    for (int i = 0; i < sections; ++i) {
      float z = 0.1f * static_cast<float>(i);
      a = marks->AddSkidMark({-0.3f, 0, z}, {0, 1, 0}, 0.6f, a);
      b = marks->AddSkidMark({0.3f, 0, z}, {0, 1, 0}, 0.6f, b);
    }
  }
};

void BM_SkidmarksAddSection(benchmark::State& state) {
  MarkScene s;
  int last = -1;
  float z = 0;
  for (auto _ : state) {
    last = s.marks->AddSkidMark({0, 0, z}, {0, 1, 0}, 0.7f, last);
    z += 0.1f;
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_SkidmarksAddSection);

void BM_SkidmarksRebuildFullRing(benchmark::State& state) {
  MarkScene s;
  s.fill(2048);
  for (auto _ : state) {
    s.marks->rebuildMesh();
    benchmark::DoNotOptimize(s.marks->mesh()->vertices.data());
  }
  state.counters["quads"] = static_cast<double>(s.marks->mesh()->vertices.size() / 4);
}
BENCHMARK(BM_SkidmarksRebuildFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace
