// SPDX-License-Identifier: MIT
#pragma once
// The player's settings from the options panel, in the preference store under keys of our own
// ("options." never clashes with the game's progress keys). The window frontend and the audio
// read them on every start; the panel writes them and applies what can change at once.
#include <string>
#include <vector>

#include "platform/core/audio_backend.h"
#include "platform/core/key_bindings.h"

namespace sky {

class Engine;

/// "windowed" or "fullscreen" (string). F11 and Alt+Enter write it too.
inline constexpr const char* kOptionWindowKey = "options.window";
/// Last windowed client size (px, ints), restored on the next start unless --size is given.
inline constexpr const char* kOptionWindowWidthKey = "options.windowWidth";
inline constexpr const char* kOptionWindowHeightKey = "options.windowHeight";
/// "auto" (the scale follows the frame time), "100", "75" or "50" (percent of the window, string).
inline constexpr const char* kOptionRenderScaleKey = "options.renderScale";
/// Master volume, 0..100 percent (int); absent = 100.
inline constexpr const char* kOptionMasterVolumeKey = "options.masterVolume";
/// Effects (clicks, crashes, landings, ...), engine (the bike's engine and nitro) and music
/// volume, each 0..100 percent (int) on top of the master; absent = 100.
inline constexpr const char* kOptionEffectsVolumeKey = "options.effectsVolume";
inline constexpr const char* kOptionEngineVolumeKey = "options.engineVolume";
inline constexpr const char* kOptionMusicVolumeKey = "options.musicVolume";
/// 1 draws the best ride's ghost (int); absent = 1.
inline constexpr const char* kOptionGhostKey = "options.ghost";
/// 1 shows the frame time in the bottom-right corner (int); absent or 0 = hidden.
inline constexpr const char* kOptionShowFrameTimeKey = "options.showFrameTime";

/// Stored master volume as a gain 0..1.
float storedMasterVolume(Engine& engine);
/// The store key of a sound group's volume.
const char* groupVolumeKey(SoundGroup group);
/// A stored volume key (master or group) as a percent 0..100; absent = 100.
int storedVolumePercent(Engine& engine, const char* key);
/// The ride bindings in the store; a control with a damaged entry keeps its defaults and the
/// problem (naming the key and its value) is added to `problems`; the entry itself is kept.
KeyBindings storedBindings(Engine& engine, std::vector<std::string>* problems = nullptr);
/// Writes every control's keys to the store.
void storeBindings(Engine& engine, const KeyBindings& bindings);
/// Applies the stored volumes to the audio device and the stored bindings to the input, logging
/// any damaged binding entry (every start, and the options panel after a change).
void applyStoredSoundAndKeys(Engine& engine);
/// Stored render scale in percent, or 0 for "auto" (and anything unknown).
int storedRenderScale(Engine& engine);

}  // namespace sky
