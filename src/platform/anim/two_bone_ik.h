// SPDX-License-Identifier: MIT
#pragma once
// Two-bone inverse kinematics for arms and legs: shoulder-elbow-wrist, hip-knee-ankle.
// Pure maths on world positions, no allocation, so a rig can call it every frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

/// Where a two-bone chain's middle joint and end land.
struct TwoBoneSolution {
  glm::vec3 mid{0.0f};   ///< elbow / knee (world, m)
  glm::vec3 end{0.0f};   ///< wrist / ankle (world, m): the goal, or the nearest point in reach
  bool reached = false;  ///< the goal lies within the chain's reach
};

/// Solves a chain rooted at `root` with bone lengths `upper` and `lower` (m) towards `goal`.
/// The middle joint bends towards `pole` (a world direction; its part along the chain is
/// ignored). An unreachable goal stretches the chain straight towards it (or folds it as far
/// as it goes when the goal is too close); a goal on the root picks the pole's direction.
TwoBoneSolution solveTwoBone(glm::vec3 root, float upper, float lower, glm::vec3 goal, glm::vec3 pole);

/// Rotation that turns a bone's local -y (the way rig limbs hang) onto `down` and its local +z
/// as near to `front` as `down` allows. Identity-safe: a zero or parallel `front` picks one.
glm::quat boneAim(glm::vec3 down, glm::vec3 front);

}  // namespace sky
