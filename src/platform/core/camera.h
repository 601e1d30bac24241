// SPDX-License-Identifier: MIT
#pragma once
// A viewpoint the renderer draws from. The highest `depth` among enabled cameras is "main".
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical field of view (degrees, 1..179)
  float nearClip = 0.3f;      ///< near plane (m)
  float farClip = 1000.0f;    ///< far plane (m)
  float depth = 0.0f;         ///< draw order; the largest enabled one is the main camera
  int cullingMask = -1;       ///< layers drawn (bit per layer)
  glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};  ///< sky colour at the horizon (linear RGBA)

  static void reflect(Reflect<Camera>& r) {
    SKY_FIELD(r, fieldOfView);
    SKY_FIELD(r, nearClip);
    SKY_FIELD(r, farClip);
    SKY_FIELD(r, depth);
    SKY_FIELD(r, cullingMask);
    SKY_FIELD(r, clearColor);
  }
};

}  // namespace sky
