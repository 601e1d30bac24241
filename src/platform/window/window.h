// SPDX-License-Identifier: MIT
#pragma once
// The game window and its OpenGL 3.3 core context (SDL2 + libepoxy).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/app/app.h"  // parseWindowSize, checked with the other options

struct SDL_Window;

namespace sky {

/// How the window opens.
struct WindowSettings {
  int width = 1280;          ///< client width (px)
  int height = 720;          ///< client height (px)
  bool fullscreen = false;   ///< desktop-resolution full screen
  bool vsync = true;         ///< wait for the display's refresh when presenting
  /// A depth buffer, for a world drawn straight into the window. Without one a software driver
  /// scales the world's own target onto the window on its fast 2D path.
  bool depth = false;
  std::string title = "Skyramp";
};

/// An open window with a current GL context; closes on destruction.
class Window {
 public:
  /// Opens the window; null with `error` set when there is no display or no GL 3.3.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drawable size (px), which can differ from the window size on high-DPI screens.
  glm::ivec2 drawableSize() const;
  /// Switches between windowed and desktop full screen.
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  /// Turns waiting for the display's refresh on or off.
  void setVsync(bool on);
  /// Shows the back buffer.
  void swap();
  SDL_Window* handle() const { return window_; }
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen").
  std::string driver() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
};


}  // namespace sky
