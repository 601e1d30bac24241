// SPDX-License-Identifier: MIT
#pragma once
// The level tables: coin reward, count-up pacing and course rotation by level
// number, and the level clock's label.
#include <glm/glm.hpp>
#include <string>

namespace game {

/// Levels in the game; the template list holds one course per level.
constexpr int kLevelCount = 50;

/// Coins paid for completing level L: 50 + 30 × (L − 1), except level 30 (910) and level 50 (1510).
int levelReward(int level);

/// Count-up steps between two frame breaks for level L; 0 outside 1..50 (no break).
int stepsPerFrame(int level);

/// Euler angles (degrees, x y z) that turn level L's course: (0, 180, 0) unless the table says otherwise.
glm::vec3 courseRotation(int level);

/// The level clock as minutes and seconds, at least two digits each ("03:07").
std::string clockText(float seconds);

}  // namespace game
