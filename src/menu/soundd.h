// SPDX-License-Identifier: MIT
#pragma once
// The sound switch: applies the stored setting to the whole game and records the player's choice.
#include <string>

#include "platform/core/behaviour.h"

namespace menu {

class soundd : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> soundON;   ///< shown while sound is on
  sky::Ref<sky::GameObject> soundOFF;  ///< shown while sound is off
  std::string audio1 = "on";
  std::string audio2 = "on";           ///< the stored setting, read before the first frame
  bool on_off = true;
  static inline bool checkaudio = false;  ///< true while the stored setting is "off"

  void Start() override;
  void audiolistenerMUTe();
  void audiolistenerON();

  static void reflect(sky::Reflect<soundd>& r) {
    SKY_FIELD(r, soundON);
    SKY_FIELD(r, soundOFF);
    SKY_FIELD(r, audio1);
    SKY_FIELD(r, audio2);
    SKY_FIELD(r, on_off);
    r.op("audiolistenerMUTe", &soundd::audiolistenerMUTe);
    r.op("audiolistenerON", &soundd::audiolistenerON);
  }
};

}  // namespace menu
