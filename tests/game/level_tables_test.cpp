// SPDX-License-Identifier: MIT
// The level tables: rewards, count-up pacing, course rotation, the clock label.
#include <gtest/gtest.h>

#include "game/level_tables.h"

namespace {

// The pairs fit 30 * level + 20, so level 4 pays 140, except that levels 30 and 50 pay 10 less:
// 910 and 1510.
TEST(LevelTables, RewardsFollowTheFormulaWithTwoExceptions) {
  const std::pair<int, int> cases[] = {{1, 50},   {2, 80},   {4, 140},  {10, 320}, {29, 890},
                                       {30, 910}, {31, 950}, {49, 1490}, {50, 1510}};
  for (auto [level, coins] : cases) EXPECT_EQ(game::levelReward(level), coins) << "level " << level;
  int sum = 0;
  for (int l = 1; l <= 50; ++l) sum += game::levelReward(l);
  // The plain formula sums to 39250 over fifty levels, and the two reduced levels take off 20. The
  // total also catches a wrong reward at a level the pairs skip.
  EXPECT_EQ(sum, 39230);
}

// The bands join without a gap from 1 to 50, and a level on either side of that range gets 0
// steps.
TEST(LevelTables, PacingBands) {
  struct Band {
    int first, last, steps;
  };
  const Band bands[] = {{1, 2, 1}, {3, 5, 5}, {6, 10, 11}, {11, 20, 14}, {21, 30, 17}, {31, 40, 21}, {41, 50, 27}};
  for (auto& b : bands)
    for (int l = b.first; l <= b.last; ++l) EXPECT_EQ(game::stepsPerFrame(l), b.steps) << "level " << l;
  EXPECT_EQ(game::stepsPerFrame(0), 0);
  EXPECT_EQ(game::stepsPerFrame(51), 0);
}

// Together the lists name each level from 1 to 50 once, so a new rotation means moving a level
// between lists.
TEST(LevelTables, RotationTable) {
  const glm::vec3 yaw180{0, 180, 0}, yawMinus90{0, -90, 0}, none{0, 0, 0};
  for (int l : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 26, 27, 30, 31, 32, 33, 34, 36, 37,
                38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49})
    EXPECT_EQ(game::courseRotation(l), yaw180) << "level " << l;
  for (int l : {7, 15, 29}) EXPECT_EQ(game::courseRotation(l), yawMinus90) << "level " << l;
  for (int l : {16, 18}) EXPECT_EQ(game::courseRotation(l), glm::vec3(90, 90, 0)) << "level " << l;
  EXPECT_EQ(game::courseRotation(25), glm::vec3(-90, 90, 0));
  for (int l : {17, 24, 28, 35, 47, 50}) EXPECT_EQ(game::courseRotation(l), none) << "level " << l;
}

// Seconds are cut, not rounded, and minutes may pass two digits. Minutes round down below zero, so
// -5 is minute -1 plus 55 seconds.
TEST(LevelTables, ClockLabel) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "00:00"}, {75.5f, "01:15"}, {187.0f, "03:07"}, {59.99f, "00:59"}, {6000.0f, "100:00"}, {-5.0f, "-01:55"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(game::clockText(seconds), text) << seconds;
}

}  // namespace
