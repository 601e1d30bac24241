// SPDX-License-Identifier: MIT
#include "menu/OptionsPanel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/options.h"
#include "platform/prefs/pref_store.h"

namespace menu {

namespace {

// Turns presses on the options panel into stored settings and redraws the labels from the store,
// so the panel keeps no copy of an option's value. Its own state is the page shown and waiting_,
// the ride action that waits for a key, or -1. Rebinding spans frames: rebind() starts the key
// capture, Update() collects the key, and stopWaiting() ends the capture on every way out.
constexpr sky::SoundGroup kGroups[] = {sky::SoundGroup::Effects, sky::SoundGroup::Engine, sky::SoundGroup::Music};

std::string percentText(int p) { return std::to_string(p) + " %"; }

// "LeftShift" -> "L SHIFT", "Backspace" -> "BACKSPACE": short, in the panel's capitals.
std::string keyLabel(const std::string& key) {
  // These would come out longer from the general rule below, which turns "PageUp" into "PAGE UP".
  static const std::pair<const char*, const char*> shortNames[] = {
      {"LeftShift", "L SHIFT"}, {"RightShift", "R SHIFT"}, {"LeftCtrl", "L CTRL"},
      {"PageUp", "PG UP"},      {"PageDown", "PG DOWN"}};
  for (auto [k, shown] : shortNames)
    if (key == k) return shown;
  std::string out;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    // A space goes in only where a capital follows a small letter: "PadB" becomes "PAD B", while
    // "F1" stays whole. The casts are needed because the character functions are undefined for
    // negative values.
    if (i > 0 && std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(key[i - 1])))
      out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string keysLabel(const std::vector<std::string>& keys) {
  std::string out;
  // The separator is added only once something is there, so an action with no keys gives an empty
  // label.
  for (const std::string& k : keys) out += (out.empty() ? "" : " / ") + keyLabel(k);
  return out;
}

}  // namespace

void applyStoredOptions(sky::Engine& engine) { sky::applyStoredSoundAndKeys(engine); }

// The scene opens on the first page; a script may have turned the page before this first frame.
void OptionsPanel::Start() { show(); }

void OptionsPanel::Update() {
  if (waiting_ < 0) return;
  // A panel closed some other way (a scene change, a script) stops the wait.
  if (const sky::GameObject* p = panel.get(); !p || !p->activeInHierarchy()) {
    // The wait ends before show(), or the row would still read "PRESS A KEY".
    stopWaiting();
    show();
    return;
  }
  const std::string key = input().takeCaptured();
  if (key.empty()) return;
  // The action is copied first because stopWaiting() resets waiting_ to -1.
  const auto action = static_cast<sky::RideAction>(waiting_);
  stopWaiting();
  // These two keys cancel the wait, so neither can be bound from this panel.
  if (key == "Escape" || key == "PadB") {
    if (auto* m = keyMessage.get()) m->text = "KEYS UNCHANGED";
  } else {
    // The change is tried on a copy, so a refused one leaves both the stored and the active
    // bindings as they were.
    sky::KeyBindings b = input().bindings();
    const sky::KeyBindings::Change c = b.rebind(action, key);
    if (c.done) {
      sky::storeBindings(engine(), b);
      input().setBindings(b);
    }
    if (auto* m = keyMessage.get()) m->text = c.done ? c.message : "NOT CHANGED: " + c.message;
  }
  show();
}

// Capturing is a state of the input, not of the panel, so it has to be switched off before the
// panel goes away.
void OptionsPanel::OnDestroy() { stopWaiting(); }

void OptionsPanel::stopWaiting() {
  // Capturing is switched off only if this panel is waiting, so the call is harmless at any time.
  if (waiting_ < 0) return;
  waiting_ = -1;
  input().setCapturing(false);
}

void OptionsPanel::open() {
  // The page and its labels are set before the panel is made active, so it does not appear with
  // old contents.
  showPage(0);
  if (auto* m = keyMessage.get()) m->text = "";
  if (auto* p = panel.get()) p->setActive(true);
}

void OptionsPanel::close() {
  stopWaiting();
  if (auto* p = panel.get()) p->setActive(false);
}

void OptionsPanel::showPage(int page) {
  // Turning the page drops a pending rebind, as its row may be hidden next.
  stopWaiting();
  // Out-of-range pages go to the nearest end: -1 shows page 0 and 9 shows page 2.
  page_ = std::clamp(page, 0, 2);
  const std::vector<sky::Ref<sky::GameObject>>* pages[] = {&displayPage, &soundPage, &keysPage};
  for (int p = 0; p < 3; ++p)
    for (const auto& row : *pages[p])
      if (auto* g = row.get()) g->setActive(p == page_);
  for (size_t t = 0; t < tabs.size(); ++t)
    if (auto* img = tabs[t].get()) img->color = static_cast<int>(t) == page_ ? shownTabColor : tabColor;
  show();
}

void OptionsPanel::toggleWindow() {
  // Anything stored other than "fullscreen" counts as windowed, so the next press goes to full
  // screen.
  const bool full = prefs().getString(sky::kOptionWindowKey) == "fullscreen";
  prefs().setString(sky::kOptionWindowKey, full ? "windowed" : "fullscreen");
  show();
}

void OptionsPanel::nextScale() {
  const int order[] = {0, 100, 75, 50};
  const int now = sky::storedRenderScale(engine());
  int k = 0;
  while (order[k] != now) ++k;
  // The order wraps: from 50, k is 3 and (3 + 1) % 4 is 0, which brings back automatic scaling,
  // stored as "auto".
  const int next = order[(k + 1) % 4];
  prefs().setString(sky::kOptionRenderScaleKey, next == 0 ? "auto" : std::to_string(next));
  show();
}

void OptionsPanel::volumeUp() {
  setVolume(sky::kOptionMasterVolumeKey, sky::storedVolumePercent(engine(), sky::kOptionMasterVolumeKey) + volumeStep);
}
void OptionsPanel::volumeDown() {
  setVolume(sky::kOptionMasterVolumeKey, sky::storedVolumePercent(engine(), sky::kOptionMasterVolumeKey) - volumeStep);
}

void OptionsPanel::soundUp(int group) {
  // The index follows kGroups: 0 effects, 1 engine, 2 music. Others are ignored before they can
  // index the table.
  if (group < 0 || group > 2) return;
  const char* key = sky::groupVolumeKey(kGroups[group]);
  setVolume(key, sky::storedVolumePercent(engine(), key) + volumeStep);
}

void OptionsPanel::soundDown(int group) {
  if (group < 0 || group > 2) return;
  const char* key = sky::groupVolumeKey(kGroups[group]);
  setVolume(key, sky::storedVolumePercent(engine(), key) - volumeStep);
}

void OptionsPanel::toggleFrameTime() {
  prefs().setInt(sky::kOptionShowFrameTimeKey, prefs().getInt(sky::kOptionShowFrameTimeKey) == 1 ? 0 : 1);
  show();
}

void OptionsPanel::toggleGhost() {
  // A missing key counts as on, so the first press on a fresh store writes 0. show() must apply
  // the same rule.
  const bool on = !prefs().hasKey(sky::kOptionGhostKey) || prefs().getInt(sky::kOptionGhostKey) == 1;
  prefs().setInt(sky::kOptionGhostKey, on ? 0 : 1);
  show();
}

void OptionsPanel::rebind(int action) {
  if (action < 0 || action >= sky::kRideActionCount) return;
  // Choosing another row during a wait ends the first wait, then starts a new one for this action.
  stopWaiting();
  waiting_ = action;
  input().setCapturing(true);
  if (auto* m = keyMessage.get())
    m->text = "PRESS A KEY FOR " + std::string(sky::rideActions()[action].label) + ", ESCAPE CANCELS";
  show();
}

void OptionsPanel::resetKeys() {
  stopWaiting();
  const sky::KeyBindings defaults;
  sky::storeBindings(engine(), defaults);
  input().setBindings(defaults);
  if (auto* m = keyMessage.get()) m->text = "KEYS RESET";
  show();
}

void OptionsPanel::setVolume(const char* key, int percent) {
  // Steps may overshoot, so the limit is applied here: 95 plus a step of 10 is stored as 100.
  prefs().setInt(key, std::clamp(percent, 0, 100));
  // The store must be written first, because this call takes its values from there.
  sky::applyStoredSoundAndKeys(engine());
  show();
}

void OptionsPanel::show() {
  if (auto* t = windowText.get())
    t->text = prefs().getString(sky::kOptionWindowKey) == "fullscreen" ? "FULL SCREEN" : "WINDOWED";
  if (auto* t = scaleText.get()) {
    const int s = sky::storedRenderScale(engine());
    t->text = s == 0 ? "AUTO" : std::to_string(s) + " %";
  }
  auto percentOf = [&](const char* key) { return percentText(sky::storedVolumePercent(engine(), key)); };
  if (auto* t = volumeText.get()) t->text = percentOf(sky::kOptionMasterVolumeKey);
  // The labels must stand in the same order as kGroups, since one index serves both.
  sky::Text* groupTexts[] = {effectsText.get(), engineText.get(), musicText.get()};
  for (int g = 0; g < 3; ++g)
    if (groupTexts[g]) groupTexts[g]->text = percentOf(sky::groupVolumeKey(kGroups[g]));
  if (auto* t = frameTimeText.get()) t->text = prefs().getInt(sky::kOptionShowFrameTimeKey) == 1 ? "ON" : "OFF";
  if (auto* t = ghostText.get())
    t->text = !prefs().hasKey(sky::kOptionGhostKey) || prefs().getInt(sky::kOptionGhostKey) == 1 ? "ON" : "OFF";
  const sky::KeyBindings& b = input().bindings();
  // Both limits are needed: the scene may supply fewer labels than there are actions, or more.
  for (size_t i = 0; i < keyTexts.size() && i < static_cast<size_t>(sky::kRideActionCount); ++i)
    if (auto* t = keyTexts[i].get())
      t->text = static_cast<int>(i) == waiting_ ? "PRESS A KEY" : keysLabel(b.keys(static_cast<sky::RideAction>(i)));
}

}  // namespace menu
