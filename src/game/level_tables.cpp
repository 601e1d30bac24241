// SPDX-License-Identifier: MIT
#include "game/level_tables.h"

#include <cmath>
#include <fmt/format.h>

namespace game {

// These are pure functions of their arguments: three lookups keyed by the level number and a
// formatter for the clock. None of them rejects an odd level: the reward formula simply runs on,
// the step bands fall through to 0 and the rotation takes its default.
int levelReward(int level) {
  if (level == 30) return 910;
  if (level == 50) return 1510;
  return 50 + 30 * (level - 1);
}

int stepsPerFrame(int level) {
  struct Band {
    int first, last, steps;
  };
  static constexpr Band kBands[] = {{1, 2, 1},    {3, 5, 5},    {6, 10, 11}, {11, 20, 14},
                                    {21, 30, 17}, {31, 40, 21}, {41, 50, 27}};
  for (auto& b : kBands)
    if (level >= b.first && level <= b.last) return b.steps;
  return 0;
}

glm::vec3 courseRotation(int level) {
  switch (level) {
    case 7: case 15: case 29: return {0, -90, 0};
    case 16: case 18: return {90, 90, 0};
    case 25: return {-90, 90, 0};
    case 17: case 24: case 28: case 35: case 47: case 50: return {0, 0, 0};
    default: return {0, 180, 0};
  }
}

namespace {
// Two digits at least, the sign in front, as a "00" number format writes it.
std::string twoDigits(int v) { return v < 0 ? fmt::format("-{:02d}", -v) : fmt::format("{:02d}", v); }
}  // namespace

std::string clockText(float seconds) {
  int m = static_cast<int>(std::floor(seconds / 60.0f));
  // Flooring carries negative times into the minutes: -5 s gives m = -1 and s = 55, while 187.9 s
  // gives 3 and 7.
  int s = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(m)));
  return twoDigits(m) + ":" + twoDigits(s);
}

}  // namespace game
