// SPDX-License-Identifier: MIT
// Bike spawning: the selected bike only when its ready key is 1; LoadCars' last match.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/math/rotation.h"

namespace {

using gametest::GameFixture;

// Checks which bike template is copied into the scene for a menu selection, and which model a
// loader leaves showing. The spawner tests set the selection and ready keys first; build() then
// starts the game, places seven templates under an inactive library and runs one frame, and
// spawned() finds the copies by scanning the root objects. The tests that loop over cases drop the
// engine and open a fresh in-memory store on each pass, so keys from one case do not leak into the
// next.
struct SpawnerTest : GameFixture {
  game::InstantiateCars* spawner = nullptr;
  sky::GameObject* anchor = nullptr;

  /// Seven bike templates (inactive library objects named Bike1..Bike7) and the spawner.
  void build() {
    startGame();
    loadScene([&](sky::Scene& s) {
      sky::GameObject* library = s.createObject("Library");
      library->setActive(false);
      anchor = s.createObject("BikeAnchor");
      anchor->transform().setPosition({3, 30, 7});
      anchor->transform().setRotation(sky::euler(0, 90, 0));
      spawner = s.createObject("Spawner")->addComponent<game::InstantiateCars>();
      sky::Ref<sky::GameObject>* slots[] = {&spawner->mycar,  &spawner->mycar1, &spawner->mycar2, &spawner->mycar3,
                                            &spawner->mycar4, &spawner->mycar5, &spawner->mycar6};
      // Slot order fixes the numbering: Bike1 goes to mycar, Bike2 to mycar1, and so on up to
      // Bike7 in mycar6.
      for (int n = 1; n <= 7; ++n) *slots[n - 1] = s.createObject("Bike" + std::to_string(n), library);
      spawner->po = anchor;
    });
    frames(1);
  }
  /// Root objects whose name starts with "Bike" (the created copies).
  std::vector<sky::GameObject*> spawned() {
    std::vector<sky::GameObject*> out;
    // Templates sit under Library and so are not roots. The anchor is a root that shares the
    // "Bike" prefix, so it has to be excluded by name.
    for (sky::GameObject* r : engine->scene().roots())
      if (r->name.rfind("Bike", 0) == 0 && r->name != "BikeAnchor") out.push_back(r);
    return out;
  }
};

TEST_F(SpawnerTest, CreatesTheSelectedReadyBikeAtTheAnchor) {
  // The index counts from 0 and the keys from 1, so 3 pairs with "c4" and Bike4.
  menu::lerp_cam_main::i = 3;
  prefs->setInt("c4", 1);
  build();
  auto bikes = spawned();
  ASSERT_EQ(bikes.size(), 1u);
  EXPECT_EQ(bikes[0]->name.rfind("Bike4", 0), 0u) << bikes[0]->name;
  EXPECT_EQ(bikes[0]->transform().position(), anchor->transform().position());
  EXPECT_LT(sky::angle(bikes[0]->transform().rotation(), anchor->transform().rotation()), 0.01f);
  EXPECT_EQ(game::InstantiateCars::ins.get(), spawner);
}

TEST_F(SpawnerTest, OnlyTheSelectedBikesOwnReadyKeyCounts) {
  struct Case {
    int selected;
    const char* key;
    int value;
  };
  // In order: another bike's key, the right key with a value other than 1, an index past the last
  // slot, a negative index, and a key spelled "car1" where index 0 needs "c1".
  const Case cases[] = {{3, "c1", 1}, {3, "c4", 2}, {7, "c8", 1}, {-1, "c1", 1}, {0, "car1", 1}};
  for (auto& k : cases) {
    engine.reset();
    // The store is replaced before setInt, otherwise the key would land in the old one.
    prefs = sky::PrefStore::openInMemory();
    menu::lerp_cam_main::i = k.selected;
    prefs->setInt(k.key, k.value);
    build();
    EXPECT_TRUE(spawned().empty()) << "selected " << k.selected << " with " << k.key << " = " << k.value;
  }
}

TEST_F(SpawnerTest, LoadCarsShowsTheHighestReadyBikeOnly) {
  struct Case {
    std::vector<const char*> ready;
    std::vector<bool> shown;  // expected activation of the seven models
  };
  // A mixed pattern, so a loader that switched all the models on or off when no key matches would
  // fail the last case.
  const std::vector<bool> asBuilt{true, false, true, false, false, false, false};
  const Case cases[] = {{{"c2", "c5"}, {false, false, false, false, true, false, false}},
                        {{"c1"}, {true, false, false, false, false, false, false}},
                        {{}, asBuilt}};
  for (auto& k : cases) {
    engine.reset();
    prefs = sky::PrefStore::openInMemory();
    for (const char* key : k.ready) prefs->setInt(key, 1);
    prefs->setInt("c3", 5);  // not exactly 1: no match
    std::vector<sky::GameObject*> models;
    startGame();
    loadScene([&](sky::Scene& s) {
      auto* loader = s.createObject("Loader")->addComponent<game::LoadCars>();
      for (int n = 1; n <= 7; ++n) {
        sky::GameObject* m = s.createObject("Model" + std::to_string(n));
        m->setActive(asBuilt[n - 1]);
        models.push_back(m);
        loader->cars.emplace_back(m);
      }
    });
    frames(1);
    // With c2 and c5 ready only model 5 may show, so models 1 and 3, built active, must have been
    // switched off.
    for (int n = 0; n < 7; ++n) EXPECT_EQ(models[n]->activeSelf(), k.shown[n]) << "model " << n + 1;
  }
}

}  // namespace
