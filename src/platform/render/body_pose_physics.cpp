// SPDX-License-Identifier: MIT
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/body_pose.h"

namespace sky {

glm::mat4 drawMatrix(const GameObject& object, float alpha) {
  for (const GameObject* g = &object; g; g = g->parent()) {
    const Rigidbody* body = g->getComponent<Rigidbody>();
    if (!body || !body->isActiveAndEnabled()) continue;
    glm::vec3 p;
    glm::quat q;
    body->interpolatedPose(alpha, p, q);
    const glm::mat4 bodyDrawn = glm::translate(glm::mat4(1), p) * glm::mat4_cast(q) *
                                glm::scale(glm::mat4(1), g->transform().lossyScale());
    // Children ride along: their pose relative to the body stays as the transforms say.
    if (g == &object) return bodyDrawn;
    return bodyDrawn * g->transform().worldToLocal() * object.transform().localToWorld();
  }
  return object.transform().localToWorld();
}

}  // namespace sky
