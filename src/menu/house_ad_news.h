// SPDX-License-Identifier: MIT
#pragma once
// What the game's own full-screen ads say: something a player can use (the next bike and its
// price, a tip for the level at hand, the daily reward) rather than a plain banner text.
#include "platform/ads/house_ad.h"

namespace sky {
class PrefStore;
}

namespace menu {

/// Fills `ad` with the next of the three news items, in turn. Main thread.
void houseAdNews(sky::PrefStore& prefs, sky::HouseAdContent& ad);

}  // namespace menu
