// SPDX-License-Identifier: MIT
#pragma once
// Where an object is drawn this frame: at the pose interpolated between the last two
// physics steps when it (or an ancestor) carries a rigidbody, so motion stays smooth at
// any frame rate; else at its transform.
#include <glm/glm.hpp>

namespace sky {

class GameObject;

/// World matrix to draw `object` with, `alpha` (0..1) between the previous and the last step.
glm::mat4 drawMatrix(const GameObject& object, float alpha);

}  // namespace sky
