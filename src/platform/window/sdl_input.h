// SPDX-License-Identifier: MIT
#pragma once
// Turns SDL events (keyboard, mouse, fingers, game controllers) into sky::Input.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/gamepad.h"
#include "platform/core/input.h"

namespace sky {

/// The input.h name of an SDL key, or "" for keys the game has no name for.
std::string keyName(SDL_Keycode key);

/// Feeds one window's device events into an Input.
class SdlInput {
 public:
  GamepadFeed pad;  ///< how the pad's stick and triggers reach the axes (dead zone, key thresholds)

  /// Starts a frame: touches that ended last frame go, the rest become stationary.
  void beginFrame(Input& input);
  /// Handles one event; `drawable` is the drawable size (px), `window` the window size (points).
  void handle(const SDL_Event& e, Input& input, glm::ivec2 drawable, glm::ivec2 window);
  /// Ends the frame: publishes the touches.
  void endFrame(Input& input);
  /// Releases everything this class holds (focus lost).
  void releaseAll(Input& input);

 private:
  struct Finger {
    SDL_FingerID sdlId = 0;
    int id = 0;
    Touch touch;
    bool live = false;
  };
  struct PadKey {
    std::string name;
    bool held = false;
  };
  void padButton(Input& input, int button, bool down);
  void padAxes(Input& input);
  void setPadKey(Input& input, PadKey& key, bool held);
  int fingerSlot(SDL_FingerID id, bool create);

  std::vector<Finger> fingers_;
  std::vector<Touch> published_;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
  std::array<float, SDL_CONTROLLER_AXIS_MAX> axes_{};
  std::array<PadKey, SDL_CONTROLLER_BUTTON_MAX> buttonKeys_{};
  std::array<PadKey, 2> menuKeys_{{{"PadA"}, {"PadB"}}};
};

}  // namespace sky
