// SPDX-License-Identifier: MIT
#pragma once
// A button target that opens a scene by index: the showroom of bikes and the way
// back from it to the menu.
#include "platform/core/behaviour.h"

namespace menu {

class SceneLink : public sky::Behaviour {
 public:
  /// Loads scene `index` at the end of this frame.
  void open(int index);
  /// Opens scene `index` from the garage; the menu comes back to the garage afterwards.
  void showroom(int index);

  /// Set when the showroom was opened from the garage; the menu clears it when it reopens the garage.
  static inline bool backToGarage = false;

  static void reflect(sky::Reflect<SceneLink>& r) {
    r.op("open", &SceneLink::open).op("showroom", &SceneLink::showroom);
  }
};

}  // namespace menu
