// SPDX-License-Identifier: MIT
#pragma once
// Input state for one frame: keys, named axes and buttons, mouse and touches.
// The window backend feeds it from devices; scripted runs feed it by name.
//
// Key names: letters "A".."Z", digits "0".."9", "Up", "Down", "Left", "Right",
// "Space", "LeftShift", "RightShift", "LeftCtrl", "Return", "Escape" (also the
// phone's back key), "PageUp", "PageDown", "Tab", "Backspace", "F1".."F12"; the gamepad's
// face buttons also send "PadA" and "PadB" (press and back in menus).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/key_bindings.h"

namespace sky {

/// True for the key names listed above.
bool isKeyName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};       ///< pixels, origin bottom-left
  glm::vec2 deltaPosition{0};  ///< pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
  bool operator==(const Touch&) const = default;
};

enum class PointerAction { Down, Move, Up };

/// One pointer event of the frame (mouse button 0 or a finger), for the GUI and the UI.
struct PointerEvent {
  PointerAction action = PointerAction::Down;
  glm::vec2 position{0};  ///< pixels, origin bottom-left
  int pointerId = -1;     ///< -1 mouse, else finger id
};

/// Who holds a key; a key is held while any source holds it.
enum class KeySource : unsigned char {
  Device = 1,     ///< keyboard, pad buttons, scripts and the autopilot
  PadAnalog = 2,  ///< a stick or trigger pushed past its key threshold (menus read keys); the
                  ///< axes take the analogue value itself, so these do not ramp them
  Screen = 4,     ///< an on-screen control held by a pointer: ramps the axes as a key does, but
                  ///< makes no key edges (the UI has already routed that press)
  Menu = 8,       ///< a menu key (arrows, Space) whose ride control the player moved elsewhere:
                  ///< menus still see its edges, the ride (held keys, axes, buttons) does not
};

/// One feed call as the input layer received it. Recorded runs store these per frame and
/// play them back through Input::apply, so playback sees exactly what the ride saw. The
/// Ui* and FocusLost kinds are fed by the shell (scripted clicks, window focus), not by Input.
struct InputEvent {
  enum class Kind : std::uint8_t {
    KeyDown, KeyUp, MouseMove, MouseButton, Touches, Pointer, ScreenSize, AxisExternal, ReleaseAll,
    UiPress, UiRelease, UiClick, FocusLost
  };
  Kind kind = Kind::KeyDown;
  std::string name;         ///< key, axis or object path
  glm::vec2 position{0};    ///< mouse or pointer position (pixels); screen size
  int number = 0;           ///< mouse button or pointer id
  std::uint8_t action = 0;  ///< pointer action (PointerAction)
  bool down = false;        ///< mouse button state
  float value = 0.0f;       ///< axis value
  std::uint8_t source = 1;  ///< key events: the KeySource holding or letting go of the key
  std::vector<Touch> touches;
  bool operator==(const InputEvent&) const = default;
  static InputEvent of(Kind kind, std::string name = {}) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    return e;
  }
};

/// A smoothed axis driven by a pair of keys, as desktop games do. Holding a key moves `level`
/// linearly; the value read is `level` raised to `response`, so a short tap gives a small
/// correction while a held key still reaches full travel in 1 / `sensitivity` seconds.
struct KeyAxis {
  std::vector<std::string> positive;  ///< keys that push towards +1
  std::vector<std::string> negative;  ///< keys that push towards -1
  float sensitivity = 3.0f;           ///< rate towards the pressed direction (1/s)
  float gravity = 3.0f;               ///< rate back to 0 when released (1/s)
  float response = 1.0f;              ///< exponent of the ramp (1 linear; above 1 finer taps)
  bool snap = true;                   ///< jump to 0 when the opposite direction is pressed
  float level = 0.0f;                 ///< linear ramp position, -1..1
  float value = 0.0f;                 ///< current value, -1..1
  float external = 0.0f;              ///< raw value from a gamepad stick, added and clamped
  /// What getAxis reads: the keys' value plus the stick's, within -1..1.
  float reading() const { return std::clamp(value + external, -1.0f, 1.0f); }
};

class Input {
 public:
  Input();

  // ---- Read by behaviours ----
  bool getKey(std::string_view name) const;      ///< held (by a source other than Menu)
  bool getKeyDown(std::string_view name) const;  ///< went down this frame
  bool getKeyUp(std::string_view name) const;    ///< went up this frame
  /// Some key went down or up this frame.
  bool anyKeyChanged() const { return !down_.empty() || !up_.empty(); }
  /// "Horizontal", "Vertical" (smoothed keys), "Mouse X", "Mouse Y" (mouse motion this frame
  /// times `mouseSensitivity`); 0 for unknown names.
  float getAxis(std::string_view name) const;
  float getAxisRaw(std::string_view name) const;
  /// "Jump" (Space) and "Fire1" (Left Ctrl, mouse button 0).
  bool getButton(std::string_view name) const;

  /// A key looked up by name once, for readers that ask every physics step: getKey on it reads
  /// the same as getKey on its name, without hashing the name. Valid while its Input lives.
  struct KeyRef {
    const unsigned char* sources = nullptr;  // the key's slot in the held map (never erased)
  };
  KeyRef keyRef(const std::string& name);
  bool getKey(KeyRef k) const { return k.sources && (*k.sources & kHeldByRide) != 0; }
  /// A button looked up once ("Jump", "Fire1"; another name reads false), as getButton reads it.
  struct ButtonRef {
    KeyRef key;
    bool mouse = false;  // mouse button 0 holds it too
  };
  ButtonRef buttonRef(std::string_view name);
  bool getButton(ButtonRef b) const { return getKey(b.key) || (b.mouse && mouseHeld_[0]); }
  bool getButtonDown(std::string_view name) const;
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return mouse_; }  ///< pixels, origin bottom-left
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  glm::ivec2 screenSize() const { return screen_; }

  float mouseSensitivity = 0.1f;  ///< axis units per pixel of mouse motion

  // ---- Fed by the window backend or a script ----
  /// A keyboard key as the player pressed it: a key bound to a ride control is fed as that
  /// control's home key; a home key whose control moved elsewhere does nothing for the ride (a
  /// menu key among them still moves through menus). Other keys pass unchanged.
  void deviceKeyDown(const std::string& physical);
  void deviceKeyUp(const std::string& physical);
  /// Which keyboard keys stand for the ride controls. Keys held across a change end as they began.
  const KeyBindings& bindings() const { return bindings_; }
  void setBindings(const KeyBindings& b) { bindings_ = b; }
  /// While on, the next key press is taken instead of fed (the options panel waiting for a new
  /// key): nothing else sees it. A keyboard key is taken by its own name; a pad's back
  /// ("PadB") or Escape is taken too, other pad presses are dropped.
  void setCapturing(bool on);
  bool capturing() const { return capturing_; }
  /// The key taken while capturing, once (empty when none came yet).
  std::string takeCaptured();
  void keyDown(const std::string& name, KeySource source = KeySource::Device);
  void keyUp(const std::string& name, KeySource source = KeySource::Device);
  /// Takes back this frame's down edge of a key that a control has acted on, so one press is one
  /// action: later readers of getKeyDown see nothing (the key stays held).
  void consumeKeyDown(const std::string& name) { down_.erase(name); }
  void mouseMove(glm::vec2 position);
  void mouseButton(int button, bool down);
  void setTouches(std::vector<Touch> touches);
  void pointer(PointerEvent e);
  void setScreenSize(glm::ivec2 size);
  void setAxisExternal(const std::string& axis, float value);
  /// Moves the smoothed axes by one frame of `unscaledSeconds`.
  void updateAxes(float unscaledSeconds);
  /// Clears this frame's edges (down/up), mouse motion and pointer events.
  void endFrame();
  /// Releases every held key (window focus lost).
  void releaseAll();
  /// The named axis's settings and state, or null (tuning, tests).
  KeyAxis* axis(const std::string& name);

  // ---- Recording and playback ----
  /// Receives every feed call that changes something (a recording).
  std::function<void(const InputEvent&)> observer;
  /// Feeds one recorded event (the Input kinds; others are ignored here).
  void apply(const InputEvent& e);
  /// Tells a recording of a UI press, release or click made in code rather than by a pointer
  /// or a key (a rider taking an on-screen offer), so playback makes it too.
  void noteUiEvent(const InputEvent& e) { notify(e); }
  /// While set, device and script feeds are dropped and only apply() feeds (playback).
  void setPlaybackOnly(bool on) { playbackOnly_ = on; }

 private:
  // Every source but Menu holds a key for getKey.
  static constexpr unsigned char kHeldByRide = static_cast<unsigned char>(~static_cast<unsigned char>(KeySource::Menu));
  bool rampsAxis(const std::string& key) const;
  // What a keyboard key held now fed, so its release lets go of exactly that.
  struct Fed {
    std::string name;
    KeySource source;
  };
  void feed(const Fed& f, bool down);
  KeyBindings bindings_;
  std::unordered_map<std::string, std::vector<Fed>> deviceHeld_;
  std::unordered_map<std::string, int> fedCount_;  // "<source bit>:<name>" -> keyboard keys feeding it
  bool capturing_ = false;
  std::string captured_;
  // key -> KeySource bits holding it; a released key keeps its slot at 0, so a KeyRef stays valid
  std::unordered_map<std::string, unsigned char> held_;
  std::unordered_set<std::string> down_, up_;
  std::unordered_map<std::string, KeyAxis> axes_;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  glm::vec2 mouse_{0}, mouseDelta_{0};
  bool mouseKnown_ = false;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointerEvents_;
  glm::ivec2 screen_{1280, 720};
  bool playbackOnly_ = false, applying_ = false;
  bool accepts() const { return !playbackOnly_ || applying_; }
  void notify(const InputEvent& e) {
    if (observer) observer(e);
  }
};

}  // namespace sky
