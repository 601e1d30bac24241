// SPDX-License-Identifier: MIT
#include "bike/PoliceLights.h"

#include <random>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/core/time.h"
#include "platform/math/scalar.h"

namespace bike {

namespace {
// Flashes two groups of lights to a siren, and hands control and the camera to one of several
// bikes. Each frame the light update either mutes the siren and darkens both groups, or advances a
// tick counter and sets the lights from it. Counter and timer survive being switched off, so the
// pattern resumes where it stopped. One random engine, seeded on first use, serves all siren
// picks.
std::mt19937& rng() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

// The list must not be empty, since size() - 1 would wrap round; both callers check first.
sky::AudioClip PoliceLights::randomClip() const {
  std::uniform_int_distribution<size_t> pick(0, policeAudioClips.size() - 1);
  return policeAudioClips[pick(rng())];
}

void PoliceLights::setGroup(const std::vector<sky::Ref<sky::Light>>& group, bool on) {
  for (auto& l : group)
    if (sky::Light* light = l.get()) light->setEnabled(on);
}

void PoliceLights::Awake() {
  if (policeAudioClips.empty()) return;
  if (sky::AudioSource* siren = policeAudioSource.get()) {
    siren->clip = randomClip();
    siren->play();
  }
}

void PoliceLights::Update() {
  sky::AudioSource* siren = policeAudioSource.get();
  if (!activeLight) {
    // The mute flag also records that the switch-off was handled, so a new clip is picked once and
    // not every frame.
    if (siren && !siren->mute) {
      if (!policeAudioClips.empty()) siren->clip = randomClip();
      siren->mute = true;  // keeps playing silently
      siren->apply();
    }
    setGroup(RedLights, false);
    setGroup(BlueLights, false);
    return;
  }
  // At the default rate of 20 and frames of 0.02 s the timer loses 0.4 a frame, going 1, 0.6, 0.2,
  // 0: a tick lasts three frames. A frame advances one tick at most.
  timer = sky::approach(timer, 0.0f, Behaviour::time().deltaTime * time);
  if (timer == 0.0f) {
    timer = 1.0f;
    if (++lightNum > 12) lightNum = 1;
  }
  if (siren) {
    siren->mute = false;
    siren->apply();
    if (!siren->isPlaying()) siren->play();
  }
  switch (lightNum) {
    case 1:
    case 3:
      setGroup(RedLights, true);
      setGroup(BlueLights, false);
      break;
    case 2:
    case 4:
    case 6:
    case 8:
      setGroup(RedLights, false);
      setGroup(BlueLights, false);
      break;
    case 5:
    case 7:
      setGroup(RedLights, false);
      setGroup(BlueLights, true);
      break;
    default:
      break;  // 9..12: both groups stay as tick 8 left them
  }
}

// An index outside the list matches no bike, so control is taken from all of them and the camera
// keeps its target.
void BikeSwitch::CurrentBikeActive(int current) {
  for (int i = 0; i < static_cast<int>(Bikes.size()); ++i) {
    sky::Transform* b = Bikes[i].get();
    if (!b) continue;
    auto* control = b->gameObject().getComponent<BikeControl>();
    if (i == current) {
      if (sky::Transform* camObject = MyCamera.get())
        if (auto* cam = camObject->gameObject().getComponent<BikeCamera>()) {
          cam->target.reset(b);
          cam->Switch = 0;
          if (control) {
            cam->cameraSwitchView = control->bikeSetting.cameraSwitchView;
            cam->BikerMan = control->bikeSetting.bikerMan;
          }
        }
      if (control) control->activeControl = true;
    } else if (control) {
      control->activeControl = false;
    }
  }
}

}  // namespace bike
