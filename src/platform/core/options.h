// SPDX-License-Identifier: MIT
#pragma once
// The player's settings from the options panel, in the preference store under keys of our own
// ("options." never clashes with the game's progress keys). The window frontend and the audio
// read them on every start; the panel writes them and applies what can change at once.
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
/// 1 shows the frame time in the bottom-right corner (int); absent or 0 = hidden.
inline constexpr const char* kOptionShowFrameTimeKey = "options.showFrameTime";

/// Stored master volume as a gain 0..1.
float storedMasterVolume(Engine& engine);
/// Stored render scale in percent, or 0 for "auto" (and anything unknown).
int storedRenderScale(Engine& engine);

}  // namespace sky
