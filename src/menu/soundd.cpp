// SPDX-License-Identifier: MIT
#include "menu/soundd.h"

#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace menu {

// Applies the stored "audio1" setting to the engine-wide audio listener and shows the matching
// icon. Only the exact text "off" pauses sound; other values count as on. The two switch methods
// change listener and icons at once and store the choice, which the next Start reads back.
void soundd::Start() {
  audio2 = prefs().getString("audio1");
  if (audio2 == "off") {
    engine().audio().setListenerPaused(true);
    checkaudio = true;
    soundON->setActive(false);
    soundOFF->setActive(true);
  } else {
    engine().audio().setListenerPaused(false);
    soundON->setActive(true);
    checkaudio = false;
    soundOFF->setActive(false);
  }
}

void soundd::audiolistenerMUTe() {
  engine().audio().setListenerPaused(true);
  soundON->setActive(false);
  soundOFF->setActive(true);
  prefs().setString("audio1", "off");
}

void soundd::audiolistenerON() {
  engine().audio().setListenerPaused(false);
  soundON->setActive(true);
  soundOFF->setActive(false);
  prefs().setString("audio1", "on");
}

}  // namespace menu
