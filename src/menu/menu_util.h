// SPDX-License-Identifier: MIT
#pragma once
// Small null-safe helpers the menu behaviours share. Scene content is trusted,
// but a panel left out of a scene should cost a missing panel, not a crash.
#include <cstddef>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/widgets.h"

namespace menu {

/// Activates or deactivates `object` when it exists.
inline void setShown(const sky::Ref<sky::GameObject>& object, bool on) {
  if (auto* o = object.get()) o->setActive(on);
}

/// True when `object` exists and is active itself.
inline bool isShown(const sky::Ref<sky::GameObject>& object) {
  auto* o = object.get();
  return o && o->activeSelf();
}

/// Entry `index` of a reference list, or an empty reference when the list is shorter.
template <class T>
sky::Ref<T> entry(const std::vector<sky::Ref<T>>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

/// Sets the interactable flag of the button on `object`, when both exist.
inline void setInteractable(const sky::Ref<sky::GameObject>& object, bool on) {
  if (auto* o = object.get())
    if (auto* b = o->getComponent<sky::Button>()) b->interactable = on;
}

/// A one-shot on `source` at `volume`, when the source exists.
inline void playOnce(const sky::Ref<sky::AudioSource>& source, const sky::AudioClip& clip, float volume) {
  if (auto* a = source.get()) a->playOneShot(clip, volume);
}

}  // namespace menu
