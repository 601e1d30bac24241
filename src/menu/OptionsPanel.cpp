// SPDX-License-Identifier: MIT
#include "menu/OptionsPanel.h"

#include <algorithm>
#include <string>

#include "platform/core/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/options.h"
#include "platform/prefs/pref_store.h"

namespace menu {

namespace {
int volumePercent(sky::Engine& e) { return static_cast<int>(sky::storedMasterVolume(e) * 100.0f + 0.5f); }
}  // namespace

void applyStoredOptions(sky::Engine& engine) { engine.audio().setListenerVolume(sky::storedMasterVolume(engine)); }

void OptionsPanel::Start() { show(); }

void OptionsPanel::open() {
  show();
  if (auto* p = panel.get()) p->setActive(true);
}

void OptionsPanel::close() {
  if (auto* p = panel.get()) p->setActive(false);
}

void OptionsPanel::toggleWindow() {
  const bool full = prefs().getString(sky::kOptionWindowKey) == "fullscreen";
  prefs().setString(sky::kOptionWindowKey, full ? "windowed" : "fullscreen");
  show();
}

void OptionsPanel::nextScale() {
  const int order[] = {0, 100, 75, 50};
  const int now = sky::storedRenderScale(engine());
  int k = 0;
  while (order[k] != now) ++k;
  const int next = order[(k + 1) % 4];
  prefs().setString(sky::kOptionRenderScaleKey, next == 0 ? "auto" : std::to_string(next));
  show();
}

void OptionsPanel::volumeUp() { setVolume(volumePercent(engine()) + volumeStep); }
void OptionsPanel::volumeDown() { setVolume(volumePercent(engine()) - volumeStep); }

void OptionsPanel::toggleFrameTime() {
  prefs().setInt(sky::kOptionShowFrameTimeKey, prefs().getInt(sky::kOptionShowFrameTimeKey) == 1 ? 0 : 1);
  show();
}

void OptionsPanel::setVolume(int percent) {
  prefs().setInt(sky::kOptionMasterVolumeKey, std::clamp(percent, 0, 100));
  applyStoredOptions(engine());
  show();
}

void OptionsPanel::show() {
  if (auto* t = windowText.get())
    t->text = prefs().getString(sky::kOptionWindowKey) == "fullscreen" ? "FULL SCREEN" : "WINDOWED";
  if (auto* t = scaleText.get()) {
    const int s = sky::storedRenderScale(engine());
    t->text = s == 0 ? "AUTO" : std::to_string(s) + " %";
  }
  if (auto* t = volumeText.get()) t->text = std::to_string(volumePercent(engine())) + " %";
  if (auto* t = frameTimeText.get()) t->text = prefs().getInt(sky::kOptionShowFrameTimeKey) == 1 ? "ON" : "OFF";
}

}  // namespace menu
