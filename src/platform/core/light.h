// SPDX-License-Identifier: MIT
#pragma once
// A light the renderer uses: one directional sun, plus point and spot lights
// (brake lights, police lights) that can be switched and dimmed.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

enum class LightType { Directional, Point, Spot };
template <>
struct EnumNames<LightType> {
  static constexpr std::array<std::pair<const char*, LightType>, 3> values{
      {{"directional", LightType::Directional}, {"point", LightType::Point}, {"spot", LightType::Spot}}};
};

class Light : public Component {
 public:
  LightType kind = LightType::Point;  ///< "kind" in content: "type" names the component
  glm::vec4 color{1, 1, 1, 1};  ///< linear RGBA
  float intensity = 1.0f;       ///< multiplier on colour (0 = off)
  float range = 10.0f;          ///< point/spot reach (m)
  float spotAngle = 30.0f;      ///< spot cone full angle (degrees)
  bool shadows = false;         ///< casts shadows (the sun only)

  static void reflect(Reflect<Light>& r) {
    SKY_FIELD(r, kind);
    SKY_FIELD(r, color);
    SKY_FIELD(r, intensity);
    SKY_FIELD(r, range);
    SKY_FIELD(r, spotAngle);
    SKY_FIELD(r, shadows);
  }
};

}  // namespace sky
