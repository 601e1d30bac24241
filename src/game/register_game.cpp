// SPDX-License-Identifier: MIT
#include "game/register_game.h"

#include "game/GameController.h"
#include "game/AttractRide.h"
#include "game/GhostRide.h"
#include "game/InstantiateCars.h"
#include "game/RecoveryOffer.h"
#include "game/StarEffects.h"
#include "game/course/checkpoint.h"
#include "game/course/finish.h"
#include "game/course/obstacles.h"
#include "game/course/vehicles.h"

namespace game {

// Ties the level's script classes to the string names the type registry files them under, in one
// pass with no other state.
void registerGameTypes(sky::TypeRegistry& types) {
  // rideHashes() searches the gameplay scene for components whose "type" is "GameController" or
  // "InstantiateCars", so these two strings must stay in step with it.
  types.add<GameController>("GameController");
  types.add<InstantiateCars>("InstantiateCars");
  types.add<LoadCars>("LoadCars");
  types.add<RecoveryOffer>("RecoveryOffer");
  types.add<AttractRide>("AttractRide");
  types.add<GhostRide>("GhostRide");
  types.add<StarSequence>("StarSequence");
  types.add<StarShowcase>("StarShowcase");
  // From here on the names leave out the course namespace but repeat the class spelling exactly,
  // "collsion" and "check_circls" included.
  types.add<course::win>("win");
  types.add<course::fail>("fail");
  types.add<course::check_circls>("check_circls");
  types.add<course::spawn>("spawn");
  types.add<course::tricky>("tricky");
  types.add<course::openFence>("openFence");
  types.add<course::slide>("slide");
  types.add<course::connect>("connect");
  types.add<course::collsion>("collsion");
  types.add<course::heli_active>("heli_active");
  types.add<course::heli>("heli");
  types.add<course::RaceCar>("RaceCar");
  types.add<course::ReverseCar>("ReverseCar");
  types.add<course::off_race>("off_race");
  types.add<course::containerup>("containerup");
}

}  // namespace game
