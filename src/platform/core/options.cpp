// SPDX-License-Identifier: MIT
#include "platform/core/options.h"

#include <algorithm>
#include <string>

#include <spdlog/spdlog.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/prefs/pref_store.h"

namespace sky {

float storedMasterVolume(Engine& engine) { return storedVolumePercent(engine, kOptionMasterVolumeKey) / 100.0f; }

// Effects takes the default branch, as would a group with no case of its own.
const char* groupVolumeKey(SoundGroup group) {
  switch (group) {
    case SoundGroup::Engine: return kOptionEngineVolumeKey;
    case SoundGroup::Music: return kOptionMusicVolumeKey;
    default: return kOptionEffectsVolumeKey;
  }
}

// Out-of-range entries are pulled in rather than refused: 150 reads as 100 and -5 as 0.
int storedVolumePercent(Engine& engine, const char* key) {
  PrefStore& p = engine.prefs();
  if (!p.hasKey(key)) return 100;
  return std::clamp(p.getInt(key), 0, 100);
}

// Starts from the defaults and overlays each stored entry, so an absent or refused one leaves that
// control's defaults.
KeyBindings storedBindings(Engine& engine, std::vector<std::string>* problems) {
  PrefStore& p = engine.prefs();
  KeyBindings b;
  for (const RideActionInfo& i : rideActions()) {
    const std::string key = bindingStoreKey(i.action);
    if (!p.hasKey(key)) continue;
    const std::string text = p.getString(key);
    std::string why;
    // The parse comes first in the condition, so keys are set even when the caller passes no
    // problem list.
    if (!b.setFromText(i.action, text, why) && problems)
      problems->push_back(key + " = \"" + text + "\": " + why + "; " + i.id + " keeps its default keys");
  }
  // Checked after the loop, because a stored swap may clash halfway through. Defaults count too:
  // Brake stored as "W" with no Throttle entry meets Throttle's default "W", and all controls
  // reset.
  if (std::string clash = b.clash(); !clash.empty()) {
    if (problems) problems->push_back("stored ride keys: " + clash + "; every control keeps its default keys");
    b.reset();
  }
  return b;
}

// Writes unchanged controls as well, so both sides of a swap are stored together.
void storeBindings(Engine& engine, const KeyBindings& bindings) {
  for (const RideActionInfo& i : rideActions())
    engine.prefs().setString(bindingStoreKey(i.action), bindings.text(i.action));
}

void applyStoredSoundAndKeys(Engine& engine) {
  AudioBackend& audio = engine.audio();
  audio.setListenerVolume(storedMasterVolume(engine));
  for (SoundGroup g : {SoundGroup::Effects, SoundGroup::Engine, SoundGroup::Music})
    audio.setGroupVolume(g, storedVolumePercent(engine, groupVolumeKey(g)) / 100.0f);
  std::vector<std::string> problems;
  engine.input().setBindings(storedBindings(engine, &problems));
  for (const std::string& why : problems) spdlog::warn("options: {}", why);
}

// Only the exact texts "100", "75" and "50" match; "60" or "75%" gives 0.
int storedRenderScale(Engine& engine) {
  const std::string s = engine.prefs().getString(kOptionRenderScaleKey);
  for (int percent : {100, 75, 50})
    if (s == std::to_string(percent)) return percent;
  return 0;
}

}  // namespace sky
