// SPDX-License-Identifier: MIT
#include "menu/MusicPlayer.h"

#include <algorithm>

#include "menu/mainmenu.h"
#include "platform/ads/house_ad.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/scalar.h"

namespace menu {

bool MusicPlayer::ducked() const {
  for (const auto& panel : duckWhile)
    if (const sky::GameObject* g = panel.get(); g && g->activeInHierarchy()) return true;
  // Full-screen house ads live in the persistent scene while they show.
  const auto* ad = engine().persistent().findObjectOfType<sky::HouseAdOverlay>();
  return ad && !ad->ended();
}

void MusicPlayer::Start() {
  sky::AudioSource* source = music.get();
  if (!source) return;
  if (!tracks.empty()) {
    const int level = mainmenu::lvl;
    const int n = static_cast<int>(tracks.size());
    source->clip = tracks[level >= 1 ? (level - 1) % n : 0];
  }
  source->loop = true;
  source->group = sky::SoundGroup::Music;  // the player's music volume, whatever the scene set
  source->volume = ducked() ? duckedVolume : volume;
  source->play();
}

void MusicPlayer::Update() {
  sky::AudioSource* source = music.get();
  if (!source) return;
  const float target = ducked() ? duckedVolume : volume;
  // Real time: the pause panel and the continue offer nearly stop the game's clock.
  const float rate = std::abs(volume - duckedVolume) / std::max(fadeSeconds, 0.01f);
  const float next = sky::approach(source->volume, target, rate * time().unscaledDeltaTime);
  if (next == source->volume) return;
  source->volume = next;
  source->apply();
}

}  // namespace menu
