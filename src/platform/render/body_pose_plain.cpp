// SPDX-License-Identifier: MIT
// Used while the physics area has no bodies to interpolate: objects draw at their transforms.
#include "platform/core/game_object.h"
#include "platform/render/body_pose.h"

namespace sky {

glm::mat4 drawMatrix(const GameObject& object, float) { return object.transform().localToWorld(); }

}  // namespace sky
