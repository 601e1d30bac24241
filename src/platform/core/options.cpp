// SPDX-License-Identifier: MIT
#include "platform/core/options.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace sky {

float storedMasterVolume(Engine& engine) {
  PrefStore& p = engine.prefs();
  if (!p.hasKey(kOptionMasterVolumeKey)) return 1.0f;
  return std::clamp(p.getInt(kOptionMasterVolumeKey), 0, 100) / 100.0f;
}

int storedRenderScale(Engine& engine) {
  const std::string s = engine.prefs().getString(kOptionRenderScaleKey);
  for (int percent : {100, 75, 50})
    if (s == std::to_string(percent)) return percent;
  return 0;
}

}  // namespace sky
