// SPDX-License-Identifier: MIT
#include "game/InstantiateCars.h"

#include <string>

#include "bike/PoliceLights.h"
#include "menu/lerp_cam_main.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {
constexpr int kBikeCount = 7;
// Stored bike numbers start at 1 but template indices at 0, so index 2 (mycar2) goes with key
// "c3".
std::string readyKey(int bikeNumber) { return "c" + std::to_string(bikeNumber); }
}  // namespace

void InstantiateCars::Start() {
  ins = this;
  int selected = menu::lerp_cam_main::i;
  const sky::Ref<sky::GameObject>* templates[kBikeCount] = {&mycar, &mycar1, &mycar2, &mycar3,
                                                            &mycar4, &mycar5, &mycar6};
  for (int k = 0; k < kBikeCount; ++k) {
    // Only one index can match the selection, so at most one bike is spawned; a selection outside
    // 0..6 spawns none.
    if (selected != k || prefs().getInt(readyKey(k + 1)) != 1) continue;
    sky::GameObject* bike = templates[k]->get();
    sky::GameObject* anchor = po.get();
    if (!bike || !anchor) continue;
    sky::GameObject* ridden = engine().instantiate(*bike, anchor->transform().position(), anchor->transform().rotation());
    // A scene's bike switch hands the chase camera (its views and crash view) to the new bike.
    if (auto* hand = ridden ? engine().findObjectOfType<bike::BikeSwitch>() : nullptr) {
      // The list is cut to the new bike first, so that index 0 below means this bike.
      hand->Bikes.assign(1, sky::Ref<sky::Transform>(&ridden->transform()));
      hand->CurrentBikeActive(0);
    }
  }
}

void LoadCars::Start() {
  for (int n = 1; n <= kBikeCount; ++n) {
    if (prefs().getInt(readyKey(n)) != 1) continue;
    // Each ready number sets the whole list again, so the last one wins: with c1 and c3 set, model
    // 0 goes on, then off again as model 2 goes on.
    for (size_t j = 0; j < cars.size(); ++j)
      if (auto* model = cars[j].get()) model->setActive(static_cast<int>(j) == n - 1);
  }
}

}  // namespace game
