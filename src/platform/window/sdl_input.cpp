// SPDX-License-Identifier: MIT
#include "platform/window/sdl_input.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

// Routes keyboard, mouse, touch and controller events into an Input. Each frame starts with
// beginFrame, passes every event through handle and closes with endFrame. Keys and mouse go
// straight to the Input; fingers send a pointer call at once, but their touch state gathers in
// fingers_ until endFrame publishes it. Controller buttons become named keys whose held state is
// kept here, so releaseAll can let them go, and stick and trigger values sit in axes_ so that they
// reach the pad feed together.
constexpr float kAxisMax = 32767.0f;  // SDL's full stick / trigger travel

struct KeyEntry {
  SDL_Keycode key;
  const char* name;
};
// Keys whose names can't be computed from their code. Two keys may share a name: both Enter keys
// give "Return", and the Android back key acts as "Escape".
constexpr KeyEntry kKeys[] = {
    {SDLK_UP, "Up"},           {SDLK_DOWN, "Down"},         {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},     {SDLK_SPACE, "Space"},       {SDLK_LSHIFT, "LeftShift"},
    {SDLK_RSHIFT, "RightShift"}, {SDLK_LCTRL, "LeftCtrl"},  {SDLK_RETURN, "Return"},
    {SDLK_KP_ENTER, "Return"}, {SDLK_ESCAPE, "Escape"},     {SDLK_AC_BACK, "Escape"},
    {SDLK_PAGEUP, "PageUp"},   {SDLK_PAGEDOWN, "PageDown"}, {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"}};

// What each controller button presses: Start pauses, a face button is nitro, B the handbrake,
// shoulders shift gears, the pad's arrows steer menus and bikes alike.
const char* buttonKeyName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "LeftShift";
    case SDL_CONTROLLER_BUTTON_B: return "Space";
    case SDL_CONTROLLER_BUTTON_X: return "Return";
    case SDL_CONTROLLER_BUTTON_START: return "Escape";
    case SDL_CONTROLLER_BUTTON_BACK: return "Escape";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PageDown";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PageUp";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    // The empty name makes setPadKey ignore the button.
    default: return "";
  }
}

// With a 800x600 window on a 1600x1200 drawable, the point (100, 150) becomes (200, 900): both
// scales are 2, and y is 1200 - 300. A window size of zero falls back to scale 1 rather than
// dividing by it.
glm::vec2 toPixels(float x, float y, glm::ivec2 drawable, glm::ivec2 window) {
  // SDL reports mouse positions in window points, origin top-left; the game wants drawable
  // pixels with the origin bottom-left.
  const float sx = window.x > 0 ? float(drawable.x) / window.x : 1.0f;
  const float sy = window.y > 0 ? float(drawable.y) / window.y : 1.0f;
  return {x * sx, drawable.y - y * sy};
}

}  // namespace

std::string keyName(SDL_Keycode key) {
  // Letters, digits and F1 to F12 have consecutive codes, so the offset gives the name: SDLK_c is
  // 'A' + 2, "C".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + key - SDLK_F1);
  for (const auto& k : kKeys)
    if (k.key == key) return k.name;
  return {};
}

void SdlInput::beginFrame(Input&) {
  // A lifted finger outlives its own frame so that endFrame can publish it as Ended; it goes here,
  // before new events arrive.
  std::erase_if(fingers_, [](const Finger& f) { return !f.live; });
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = glm::vec2(0);
  }
}

// Finds the live finger with this SDL id, or adds one if `create` is set; -1 means none. A lifted
// finger still in the list never matches, but its small id stays taken until the next beginFrame.
// With ids 0 and 2 in use, a new finger gets 1.
int SdlInput::fingerSlot(SDL_FingerID id, bool create) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].sdlId == id && fingers_[i].live) return static_cast<int>(i);
  if (!create) return -1;
  // Lowest free small id, as phones number fingers.
  int small = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == small; })) ++small;
  fingers_.push_back({id, small, Touch{small, {}, {}, TouchPhase::Began}, true});
  return static_cast<int>(fingers_.size() - 1);
}

void SdlInput::handle(const SDL_Event& e, Input& input, glm::ivec2 drawable, glm::ivec2 window) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held keys make SDL repeat the key-down; only the real press and release count.
      if (e.key.repeat) return;
      std::string name = keyName(e.key.keysym.sym);
      if (name.empty()) return;
      if (e.type == SDL_KEYDOWN) input.deviceKeyDown(name);
      else input.deviceKeyUp(name);
      return;
    }
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes up from touches are dropped, as the finger events already
      // cover them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      input.mouseMove(toPixels(float(e.motion.x), float(e.motion.y), drawable, window));
      // Pointer id -1 stands for the mouse; finger ids start at 0.
      if (e.motion.state & SDL_BUTTON_LMASK) input.pointer({PointerAction::Move, input.mousePosition(), -1});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      glm::vec2 at = toPixels(float(e.button.x), float(e.button.y), drawable, window);
      input.mouseMove(at);
      input.mouseButton(button, down);
      if (button == 0) input.pointer({down ? PointerAction::Down : PointerAction::Up, at, -1});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are 0..1 of the window, origin top-left.
      glm::vec2 at{e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y};
      // Only a finger-down may create a slot, so a motion or lift from an unknown finger is
      // dropped.
      int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return;
      Finger& f = fingers_[slot];
      if (e.type == SDL_FINGERDOWN) {
        f.touch.position = at;
        input.pointer({PointerAction::Down, at, f.id});
      } else if (e.type == SDL_FINGERMOTION) {
        // Several motions can come in one frame, so the deltas add up: x going 10, 14, 19 gives 9.
        // The old position must be read before the next line replaces it.
        f.touch.deltaPosition += at - f.touch.position;
        f.touch.position = at;
        // A finger that lands and moves within one frame stays Began, so the start of the touch
        // isn't lost.
        if (f.touch.phase != TouchPhase::Began) f.touch.phase = TouchPhase::Moved;
        input.pointer({PointerAction::Move, at, f.id});
      } else {
        f.touch.position = at;
        f.touch.phase = TouchPhase::Ended;
        f.live = false;
        input.pointer({PointerAction::Up, at, f.id});
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) {
        // `which` is a device index when a controller is added but an instance id in every later
        // event, hence the id looked up and kept in padId_. Further controllers are ignored while
        // one is open.
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        if (pad_) padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && e.cdevice.which == padId_) {
        // Let go first: once the pad is gone, no button-up will come for keys it still held.
        releaseAll(input);
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        padId_ = -1;
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which != padId_ || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
      // The lowest raw value, -32768, divides to just under -1, so the clamp is needed.
      axes_[e.caxis.axis] = std::clamp(e.caxis.value / kAxisMax, -1.0f, 1.0f);
      padAxes(input);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which != padId_) return;
      padButton(input, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    default:
      return;
  }
}

void SdlInput::setPadKey(Input& input, PadKey& key, bool held) {
  // Acts on changes only, so a repeated press or release sends nothing twice.
  if (key.held == held || key.name.empty()) return;
  key.held = held;
  if (held) input.keyDown(key.name);
  else input.keyUp(key.name);
}

void SdlInput::padButton(Input& input, int button, bool down) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
  PadKey& key = buttonKeys_[button];
  // Names are filled in at a button's first event; until then its entry is nameless and not held,
  // which releaseAll passes over.
  key.name = buttonKeyName(button);
  setPadKey(input, key, down);
  // Menus take A as press and B as back; the ride keeps the keys above.
  if (button == SDL_CONTROLLER_BUTTON_A) setPadKey(input, menuKeys_[0], down);
  if (button == SDL_CONTROLLER_BUTTON_B) setPadKey(input, menuKeys_[1], down);
}

void SdlInput::padAxes(Input& input) {
  // An event carries one axis, but the feed takes steering and both triggers, so the other two
  // come from their last stored values.
  pad.apply(input, {axes_[SDL_CONTROLLER_AXIS_LEFTX], axes_[SDL_CONTROLLER_AXIS_TRIGGERLEFT],
                    axes_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]});
}

void SdlInput::endFrame(Input& input) {
  published_.clear();
  for (const Finger& f : fingers_) published_.push_back(f.touch);
  input.setTouches(published_);
}

void SdlInput::releaseAll(Input& input) {
  pad.release(input);
  // Goes through setPadKey so the held flags clear too; otherwise the next press would look like
  // no change and be ignored.
  for (PadKey& k : buttonKeys_) setPadKey(input, k, false);
  for (PadKey& k : menuKeys_) setPadKey(input, k, false);
  axes_.fill(0.0f);
  input.releaseAll();
}

}  // namespace sky
