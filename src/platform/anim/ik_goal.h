// SPDX-License-Identifier: MIT
#pragma once
// Per-limb inverse-kinematics goals that behaviours set in the animator's IK pass.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

/// The four limbs an IK pass can aim.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// One limb's goal in world space and how strongly the solver should follow it.
struct IKGoal {
  glm::vec3 position{0.0f};          ///< world position (m)
  glm::quat rotation{1, 0, 0, 0};    ///< world orientation
  float positionWeight = 0.0f;       ///< 0 keeps the animated pose, 1 reaches the goal
  float rotationWeight = 0.0f;       ///< 0 keeps the animated rotation, 1 takes the goal's
};

using IKGoals = std::array<IKGoal, 4>;

}  // namespace sky
