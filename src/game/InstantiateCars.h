// SPDX-License-Identifier: MIT
#pragma once
// Bike spawning: the gameplay scene's spawner creates the selected bike when it
// is ready to ride; LoadCars shows the model of the highest ready bike.
#include <vector>

#include "platform/core/behaviour.h"

namespace game {

class InstantiateCars : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> mycar;   ///< bike 1 template
  sky::Ref<sky::GameObject> po;      ///< spawn anchor: position and orientation of the bike
  sky::Ref<sky::GameObject> mycar1;  ///< bike 2 template
  sky::Ref<sky::GameObject> mycar2;  ///< bike 3
  sky::Ref<sky::GameObject> mycar3;  ///< bike 4
  sky::Ref<sky::GameObject> mycar4;  ///< bike 5
  sky::Ref<sky::GameObject> mycar5;  ///< bike 6
  sky::Ref<sky::GameObject> mycar6;  ///< bike 7
  static inline sky::Ref<InstantiateCars> ins;  ///< the live spawner; nothing reads it

  void Start() override;
  void Update() override {}

  static void reflect(sky::Reflect<InstantiateCars>& r) {
    SKY_FIELD(r, mycar);
    SKY_FIELD(r, po);
    SKY_FIELD(r, mycar1);
    SKY_FIELD(r, mycar2);
    SKY_FIELD(r, mycar3);
    SKY_FIELD(r, mycar4);
    SKY_FIELD(r, mycar5);
    SKY_FIELD(r, mycar6);
  }
};

class LoadCars : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::GameObject>> cars;  ///< entry N − 1 is bike N's model

  void Start() override;
  void Update() override {}

  static void reflect(sky::Reflect<LoadCars>& r) { SKY_FIELD(r, cars); }
};

}  // namespace game
