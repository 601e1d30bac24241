// SPDX-License-Identifier: MIT
#include "menu/SceneLink.h"

#include "platform/core/engine.h"

namespace menu {

// Scene changes go through the engine; the garage route also leaves a flag for `mainmenu::Start`.
void SceneLink::open(int index) { engine().loadScene(index); }

void SceneLink::showroom(int index) {
  backToGarage = true;
  engine().loadScene(index);
}

}  // namespace menu
