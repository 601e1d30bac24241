// SPDX-License-Identifier: MIT
#pragma once
// The main menu's backdrop: the keyboard autopilot rides a course behind the panels, seen
// through its own chase camera while the watched panel is up. It only reads saved progress
// (which bikes are ready, to ride the best one) and never writes it. When the ride ends
// (finish, fall, or stuck) it starts over.
#include <vector>

#include "game/autopilot.h"
#include "platform/core/behaviour.h"
#include "platform/core/input.h"

namespace game {

class AttractRide : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> course;              ///< course template to ride
  std::vector<sky::Ref<sky::GameObject>> bikes;  ///< bike templates, entry N − 1 is bike N
  sky::Ref<sky::GameObject> courseAnchor;        ///< where the course is built
  sky::Ref<sky::GameObject> bikeAnchor;          ///< where the bike starts
  sky::Ref<sky::GameObject> view;                ///< object with the backdrop's camera
  sky::Ref<sky::GameObject> panel;               ///< the camera draws while this panel is shown
  sky::Ref<sky::GameObject> sun;                 ///< the ride's own light, on only while it is seen
  float courseYaw = 180.0f;                      ///< turn of the built course about y (degrees)
  float distance = 7.0f;                         ///< chase distance behind the bike (m)
  float height = 3.0f;                           ///< chase height above the bike (m)
  float follow = 8.0f;                           ///< chase smoothing rate (1/s)
  float lookAhead = 14.0f;                       ///< m ahead of the bike the camera looks at
  float restartBelow = 12.0f;                    ///< m under the bike anchor at which the ride starts over
  float stuckSeconds = 4.0f;                     ///< s of game time nearly still before the ride starts over

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  static void reflect(sky::Reflect<AttractRide>& r);

 private:
  void startRide();
  sky::Ref<sky::GameObject> built_, ridden_;
  Autopilot pilot_;
  sky::Input keys_;  // the rider's own keys: the menu's keyboard stays the player's
  RiderKeys held_;
  float still_ = 0.0f, over_ = 0.0f;
  bool snap_ = true;  // the camera jumps to a new ride instead of sweeping back along the course
};

}  // namespace game
