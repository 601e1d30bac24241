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
    r.field("activeLight", &PoliceLights::activeLight)
        .field("time", &PoliceLights::time)
        .field("policeAudioSource", &PoliceLights::policeAudioSource)
        .field("policeAudioClips", &PoliceLights::policeAudioClips)
        .field("RedLights", &PoliceLights::RedLights)
        .field("BlueLights", &PoliceLights::BlueLights);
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
    r.field("Bikes", &BikeSwitch::Bikes)
        .field("MyCamera", &BikeSwitch::MyCamera)
        .op("CurrentBikeActive", &BikeSwitch::CurrentBikeActive);
  }
};

/// Marks a point while editing scenes; there is no scene editor, so it draws nothing.
class GizmoObject : public sky::Behaviour {
 public:
  glm::vec4 GColor{1, 1, 1, 1};
  float GSize = 1.0f;

  static void reflect(sky::Reflect<GizmoObject>& r) {
    r.field("GColor", &GizmoObject::GColor).field("GSize", &GizmoObject::GSize);
  }
};

}  // namespace bike
