// SPDX-License-Identifier: MIT
#pragma once
// Small helpers the course scripts share.
#include "platform/core/game_object.h"

namespace sky {
class Collider;
}

namespace game::course {

/// The scene object of the collider that entered a volume.
sky::GameObject& entering(sky::Collider* other);
/// True when that object is the ridden bike's root ("Player").
bool isPlayer(sky::Collider* other);
/// Starts (on) or stops the animator on `object`; nothing when either is missing.
void setAnimator(sky::GameObject* object, bool on);

}  // namespace game::course
