// SPDX-License-Identifier: MIT
#pragma once
// A small engine for tests: in-memory store, core and UI types, an empty live scene.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_events.h"

namespace skytest {

struct EngineFixture {
  sky::TypeRegistry types;
  std::unique_ptr<sky::PrefStore> prefs = sky::PrefStore::openInMemory();
  std::unique_ptr<sky::Engine> engine;

  EngineFixture() {
    sky::registerCoreTypes(types);
    sky::registerUiTypes(types);
  }
  /// Creates the engine; register extra types before calling it.
  sky::Engine& start() {
    engine = std::make_unique<sky::Engine>(types, *prefs);
    sky::installUi(*engine);
    std::string err;
    engine->loadSceneNow(2, [](sky::Scene&, std::string&) { return true; }, &err);
    return *engine;
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  /// Runs frames until `seconds` of real time have passed.
  void seconds(float s, float dt = 1.0f / 60.0f) { frames(static_cast<int>(s / dt + 0.5f), dt); }
};

}  // namespace skytest
