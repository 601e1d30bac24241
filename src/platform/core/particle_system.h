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

  void setEmission(bool on) { emitting = on; }

  static void reflect(Reflect<ParticleSystem>& r) {
    SKY_FIELD(r, emitting);
    SKY_FIELD(r, rateOverTime);
    SKY_FIELD(r, lifetime);
    SKY_FIELD(r, startSpeed);
    SKY_FIELD(r, startSize);
    SKY_FIELD(r, startColor);
    SKY_FIELD(r, material);
  }
};

}  // namespace sky
