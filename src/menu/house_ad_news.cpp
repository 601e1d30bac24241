// SPDX-License-Identifier: MIT
#include "menu/house_ad_news.h"

#include <fmt/format.h>

#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "platform/prefs/pref_store.h"

namespace menu {

namespace {

// Short, level-agnostic riding advice; the level number picks one so a level keeps its tip.
constexpr const char* kTips[] = {
    "Ease off the throttle in the air and land on both wheels.",
    "Lean back before a kicker to keep the front wheel up.",
    "Nitro is strongest on a straight: save it for the long ramps.",
    "Brake before a loop's exit, not inside it.",
    "Checkpoints keep your progress: a fall costs only the last stretch.",
};

// Lives as long as the process, so the rotation carries on across scene changes and starts over
// with the bike item after a restart.
int turn = 0;  // which item the next ad shows

}  // namespace

void houseAdNews(sky::PrefStore& prefs, sky::HouseAdContent& ad) {
  const int coins = prefs.getInt("totalscore");
  // The counter moves on before any item is built: successive calls give bike, tip, reward, then
  // bike again.
  switch (turn++ % 3) {
    case 0:
      // Picks the lowest-numbered bike not yet owned. With bikes 1 and 2 owned and 1000 coins, it
      // names bike 3 at 2800 coins, with 1800 more to go.
      for (int k = 0; k < 7; ++k)
        if (prefs.getInt("car" + std::to_string(k + 1)) != 1) {
          const int price = lerp_cam_main::kPrices[k];
          ad.title = fmt::format("Bike {} waits in the garage", k + 1);
          ad.body = coins >= price ? fmt::format("{} coins: you have enough to buy it now", price)
                                   : fmt::format("{} coins: {} more to go", price, price - coins);
          return;
        }
      ad.title = "Every bike is yours";
      ad.body = "Ride them all through the 50 courses";
      return;
    case 1: {
      // Before a level has been picked, level 1 stands in. With five tips, level 7 takes index 2
      // and level 5 wraps to index 0.
      const int lvl = mainmenu::lvl > 0 ? mainmenu::lvl : 1;
      ad.title = fmt::format("Tip for level {}", lvl);
      ad.body = kTips[lvl % (sizeof kTips / sizeof kTips[0])];
      return;
    }
    default:
      ad.title = "Daily reward";
      ad.body = "Come back every day for 30 free coins";
      return;
  }
}

}  // namespace menu
