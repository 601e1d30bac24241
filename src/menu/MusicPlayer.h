// SPDX-License-Identifier: MIT
#pragma once
// Background music: plays one looping track (chosen by the level in the gameplay scene) and
// ducks it under full-screen ads and the panels it is given. The sound switch silences it with
// everything else through the listener pause.
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"

namespace menu {

class MusicPlayer : public sky::Behaviour {
 public:
  sky::Ref<sky::AudioSource> music;               ///< the music's source (looping)
  std::vector<sky::AudioClip> tracks;             ///< track of level L is entry (L - 1) mod count; outside a level, the first
  float volume = 0.5f;                            ///< 0..1, normal music volume
  float duckedVolume = 0.12f;                     ///< 0..1, volume under an ad or a ducking panel
  float fadeSeconds = 0.4f;                       ///< s of real time for a full fade between the two
  std::vector<sky::Ref<sky::GameObject>> duckWhile;  ///< panels (pause, ...) that duck the music while shown

  /// True while a full-screen ad or one of `duckWhile` is showing.
  bool ducked() const;

  void Start() override;
  void Update() override;

  static void reflect(sky::Reflect<MusicPlayer>& r) {
    SKY_FIELD(r, music);
    SKY_FIELD(r, tracks);
    SKY_FIELD(r, volume);
    SKY_FIELD(r, duckedVolume);
    SKY_FIELD(r, fadeSeconds);
    SKY_FIELD(r, duckWhile);
  }
};

}  // namespace menu
