// SPDX-License-Identifier: MIT
#pragma once
// The thump of a landing: after the bike has been off the ground long enough, the first wheel
// that touches plays the landing clip, louder for a harder landing.
#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"

namespace bike {

class BikeControl;

class LandingSound : public sky::Behaviour {
 public:
  sky::Ref<sky::AudioSource> source;  ///< plays `clip` as a one-shot
  sky::AudioClip clip{"land"};
  float minAirTime = 0.15f;      ///< s both wheels must be off the ground (kerbs and bumps stay quiet)
  float fullVolumeSpeed = 12.0f;  ///< m/s downward at touch-down for full volume (the airborne downforce adds 2 g)
  float minVolume = 0.25f;       ///< 0..1, volume of the softest landing that is heard

  /// Seconds both wheels have been off the ground (0 on the ground).
  float airTime() const { return air_; }
  /// Volume of the last thump (0 before the first).
  float lastVolume() const { return last_; }

  void FixedUpdate() override;

  static void reflect(sky::Reflect<LandingSound>& r) {
    SKY_FIELD(r, source);
    SKY_FIELD(r, clip);
    SKY_FIELD(r, minAirTime);
    SKY_FIELD(r, fullVolumeSpeed);
    SKY_FIELD(r, minVolume);
  }

 private:
  float air_ = 0.0f;
  float fall_ = 0.0f;  // fastest downward speed while airborne (m/s)
  float last_ = 0.0f;
  sky::Ref<BikeControl> control_;  // the bike's controller, found once
};

}  // namespace bike
