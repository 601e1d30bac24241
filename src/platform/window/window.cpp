// SPDX-License-Identifier: MIT
#include "platform/window/window.h"

#include <SDL.h>
#include "platform/render/gl.h"

#include "platform/window/window_icon.h"

namespace sky {

namespace {

// Opens the game window with its OpenGL context and tears both down again. Window::open works in a
// fixed order: start SDL video, reject an unseen driver nobody asked for, set the GL attributes,
// create window and context, then check the GL version. A failing step fills `error` and returns
// null. The remaining methods act on the window or context that open left behind.
constexpr int kIconSize = 64;  // px; window managers scale it

std::string noDisplayMessage(const char* why) {
  return std::string("no display to open a window on (") + why +
         "); run it from a desktop session, or without a screen as "
         "`xvfb-run -a skyramp` or `SDL_VIDEODRIVER=offscreen skyramp`";
}

void setIcon(SDL_Window* window) {
  Rgba8Image icon = makeWindowIcon(kIconSize);
  // The surface borrows the icon's pixels instead of copying them, so `icon` must outlive it. The
  // pitch is four bytes per pixel.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = noDisplayMessage(SDL_GetError());
    return nullptr;
  }
  // SDL falls back to its offscreen driver when no display answers; a player would then see
  // nothing at all. Only an explicit SDL_VIDEODRIVER=offscreen (tests, CI) may draw unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool unseen = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (unseen && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    // No Window exists yet whose destructor would shut these subsystems down, so it is done by
    // hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = noDisplayMessage("neither X11 nor Wayland answered");
    return nullptr;
  }
  // Joysticks are optional: a machine without them still plays.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
#ifdef __EMSCRIPTEN__
  // The browser offers WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // Attributes only affect windows and contexts made later, so they all come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

  // From here on, an early return destroys `w`, and its destructor cleans up whatever was already
  // made. The private constructor rules out std::make_unique.
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width, settings.height, flags);
  if (!w->window_) {
    error = noDisplayMessage(SDL_GetError());
    return nullptr;
  }
  w->fullscreen_ = settings.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // The version is major times ten plus minor, so 21 reads as 2.1 and fails against 33. The query
  // needs the current context that SDL_GL_CreateContext has just set.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
    return nullptr;
  }
#endif
  // The swap interval belongs to the current context, so this can't come earlier.
  w->setVsync(settings.vsync);
  setIcon(w->window_);
  return w;
}

Window::~Window() {
  // The context goes before its window, and both before SDL's video. Either may be null when open
  // gave up halfway.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setVsync(bool on) {
  // Adaptive sync first (tears rather than stutters when late), then plain vsync.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  // Reached when vsync is off, or when the driver refuses the adaptive interval of -1.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

std::string Window::driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  // SDL returns null when video isn't running, and a std::string can't be built from that.
  return d ? d : "";
}

}  // namespace sky
