// SPDX-License-Identifier: MIT
#pragma once
// What a player sees the bike do besides riding: a puff of dust where the wheels come down after
// a jump, sparks where the body scrapes along something, and a tail lamp that glows dimly while
// riding and flares with the brake lights. It only watches the bike; the ride's physics is untouched.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/particle_system.h"

namespace bike {

class BikeControl;

class BikeEffects : public sky::Behaviour {
 public:
  sky::Ref<sky::ParticleSystem> dust;    ///< burst at a landing's contact point, emitting up
  sky::Ref<sky::ParticleSystem> sparks;  ///< burst at a scrape's contact point
  float minAirTime = 0.15f;        ///< s both wheels must be off the ground before a landing counts
  float minLandingSpeed = 3.5f;    ///< m/s downward at touch-down below which no dust rises (a spawn settles at about 3)
  float dustPerSpeed = 4.0f;       ///< dust particles per m/s of downward speed at touch-down
  int maxDust = 48;                ///< particles in the biggest puff
  float minScrapeSpeed = 4.0f;     ///< m/s of sliding along the surface below which no sparks fly
  float sparksPerSpeed = 2.0f;     ///< sparks per m/s of sliding
  int maxSparks = 40;              ///< sparks in the biggest shower
  std::vector<sky::Ref<sky::MeshRenderer>> lamps;  ///< tail lamp lenses that follow the brake lights
  float tailGlow = 0.3f;           ///< 0..1 share of the lens colour shown with the brake lights off
  float fullIntensity = 8.0f;      ///< brake-light intensity at which the lens glows fully
  float hotCore = 0.3f;            ///< 0..1 white added to a fully lit lens, so it reads as bright

  /// Particles the last landing and the last scrape asked for (0 before the first).
  int lastDust() const { return lastDust_; }
  int lastSparks() const { return lastSparks_; }
  /// 0..1: how lit the tail lamp is (tailGlow with the brake lights off, 1 at full intensity).
  float lampLevel() const { return lampLevel_; }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnCollisionEnter(const sky::Collision& collision) override;

  static void reflect(sky::Reflect<BikeEffects>& r) {
    SKY_FIELD(r, dust);
    SKY_FIELD(r, sparks);
    SKY_FIELD(r, minAirTime);
    SKY_FIELD(r, minLandingSpeed);
    SKY_FIELD(r, dustPerSpeed);
    SKY_FIELD(r, maxDust);
    SKY_FIELD(r, minScrapeSpeed);
    SKY_FIELD(r, sparksPerSpeed);
    SKY_FIELD(r, maxSparks);
    SKY_FIELD(r, lamps);
    SKY_FIELD(r, tailGlow);
    SKY_FIELD(r, fullIntensity);
    SKY_FIELD(r, hotCore);
  }

 private:
  BikeControl* control() const;

  float air_ = 0.0f;
  float fall_ = 0.0f;  // fastest downward speed while airborne (m/s)
  int lastDust_ = 0;
  int lastSparks_ = 0;
  float lampLevel_ = 0.0f;
  std::vector<glm::vec4> lampColours_;  // each lens's colour as the content set it
  mutable sky::Ref<BikeControl> control_;  // found once: read every step and every frame
};

}  // namespace bike
