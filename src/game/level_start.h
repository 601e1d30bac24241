// SPDX-License-Identifier: MIT
#pragma once
// Starting a level directly (skyramp --level N --bike I): the same static values
// and store keys the menu and garage set, then the gameplay scene.
namespace sky {
class Engine;
}

namespace game {

/// Scene index of the gameplay scene.
constexpr int kGameplayScene = 2;
/// Level clock start value the menu's level buttons pass (s); above 0 so the clock runs.
constexpr float kLevelClockStart = 0.01f;

/// Sets the current level and the selected bike, makes that bike owned and ready in the
/// store, and returns the gameplay scene's index.
int prepareLevelStart(sky::Engine& engine, int level, int bike);

}  // namespace game
