// SPDX-License-Identifier: MIT
#pragma once
// A particle emitter (brake smoke, nitro flame). The renderer simulates and
// draws the particles; behaviours switch emission and set its rate.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class ParticleSystem : public Component {
 public:
  bool emitting = true;         ///< emission on/off
  float rateOverTime = 20.0f;   ///< particles per second while emitting
  float lifetime = 1.0f;        ///< seconds a particle lives
  float startSpeed = 1.0f;      ///< m/s along the emitter's forward
  float startSize = 0.3f;       ///< m
  glm::vec4 startColor{1, 1, 1, 0.6f};
  std::string material = "smoke";
  float gravity = 0.0f;         ///< downward acceleration (m/s^2): sparks fall, smoke (0) drifts up
  float spread = -1.0f;         ///< random sideways fraction of the start speed; below 0 the simulator's
  float inheritVelocity = 0.0f; ///< 0..1 share of the emitter's own velocity a particle is born with (a flame trails its exhaust)

  void setEmission(bool on) { emitting = on; }
  /// Asks for `count` particles at once at the next simulation step (dust of a landing, sparks of
  /// a scrape), whether or not the system emits over time.
  void emit(int count) { pendingBurst += count > 0 ? count : 0; }
  /// Particles asked for by emit() and not yet born.
  int pendingBurst = 0;

  static void reflect(Reflect<ParticleSystem>& r) {
    SKY_FIELD(r, emitting);
    SKY_FIELD(r, rateOverTime);
    SKY_FIELD(r, lifetime);
    SKY_FIELD(r, startSpeed);
    SKY_FIELD(r, startSize);
    SKY_FIELD(r, startColor);
    SKY_FIELD(r, material);
    SKY_FIELD(r, gravity);
    SKY_FIELD(r, spread);
    SKY_FIELD(r, inheritVelocity);
  }
};

}  // namespace sky
