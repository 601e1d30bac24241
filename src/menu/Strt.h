// SPDX-License-Identifier: MIT
#pragma once
// The splash screen: waits, then opens the menu.
#include "platform/core/behaviour.h"

namespace menu {

class Strt : public sky::Behaviour {
 public:
  void Start() override;
  /// Loads the menu scene.
  void lod_();

  static void reflect(sky::Reflect<Strt>& r) { r.op("lod_", &Strt::lod_); }
};

}  // namespace menu
