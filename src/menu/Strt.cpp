// SPDX-License-Identifier: MIT
#include "menu/Strt.h"

#include "platform/core/engine.h"

namespace menu {

void Strt::Start() { Invoke("lod_", 3.0f); }

void Strt::lod_() { engine().loadScene(1); }

}  // namespace menu
