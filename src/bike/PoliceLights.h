// SPDX-License-Identifier: MIT
#pragma once
// Red and blue flashing lights with a siren: two red flashes, two blue, a pause.
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/light.h"

namespace bike {

class PoliceLights : public sky::Behaviour {
 public:
  bool activeLight = true;                           ///< lights and siren on
  float time = 20.0f;                                ///< flash rate (ticks per second)
  sky::Ref<sky::AudioSource> policeAudioSource;      ///< siren source
  std::vector<sky::AudioClip> policeAudioClips;      ///< siren variants
  std::vector<sky::Ref<sky::Light>> RedLights;
  std::vector<sky::Ref<sky::Light>> BlueLights;
  float timer = 0.0f;                                ///< time left in the current tick, 1..0
  int lightNum = 0;                                  ///< current tick of the pattern, 1..12

  void Awake() override;
  void Update() override;

  static void reflect(sky::Reflect<PoliceLights>& r) {
    SKY_FIELD(r, activeLight);
    SKY_FIELD(r, time);
    SKY_FIELD(r, policeAudioSource);
    SKY_FIELD(r, policeAudioClips);
    SKY_FIELD(r, RedLights);
    SKY_FIELD(r, BlueLights);
  }

 private:
  sky::AudioClip randomClip() const;
  static void setGroup(const std::vector<sky::Ref<sky::Light>>& group, bool on);
};

/// Hands control and the chase camera to one bike out of several.
class BikeSwitch : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::Transform>> Bikes;  ///< the bikes' root objects
  sky::Ref<sky::Transform> MyCamera;            ///< the object with the chase camera

  void CurrentBikeActive(int current);

  static void reflect(sky::Reflect<BikeSwitch>& r) {
    SKY_FIELD(r, Bikes);
    SKY_FIELD(r, MyCamera);
    r.op("CurrentBikeActive", &BikeSwitch::CurrentBikeActive);
  }
};

/// Marks a point while editing scenes; there is no scene editor, so it draws nothing.
class GizmoObject : public sky::Behaviour {
 public:
  glm::vec4 GColor{1, 1, 1, 1};
  float GSize = 1.0f;

  static void reflect(sky::Reflect<GizmoObject>& r) {
    SKY_FIELD(r, GColor);
    SKY_FIELD(r, GSize);
  }
};

}  // namespace bike
