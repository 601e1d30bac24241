// SPDX-License-Identifier: MIT
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
constexpr unsigned char bit(KeySource s) { return static_cast<unsigned char>(s); }
// Sources whose presses are key edges, and sources that ramp the axes.
constexpr unsigned char kEdgeSources = bit(KeySource::Device) | bit(KeySource::PadAnalog) | bit(KeySource::Menu);
// PadAnalog is left out because GamepadFeed already sets the axes through setAxisExternal;
// counting its arrow keys too would turn a stick at 0.7 into a full 1 in getAxisRaw.
constexpr unsigned char kAxisSources = bit(KeySource::Device) | bit(KeySource::Screen);

bool isMenuKey(std::string_view key) {
  return key == "Up" || key == "Down" || key == "Left" || key == "Right" || key == "Space";
}
}  // namespace

bool isKeyName(std::string_view name) {
  static const std::string_view named[] = {"Up",         "Down",     "Left",     "Right",  "Space",
                                           "LeftShift",  "RightShift", "LeftCtrl", "Return", "Escape",
                                           "PageUp",     "PageDown", "Tab",      "Backspace", "PadA", "PadB"};
  if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
  // Accepts F1 to F12: F0 and F01 fail on the leading zero, F13 on the range. A lone F has already
  // passed as a letter.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return name[1] != '0' && n >= 1 && n <= 12;
  }
  return std::find(std::begin(named), std::end(named), name) != std::end(named);
}

Input::Input() {
  // The axes read the home keys; the keyboard's other keys for them arrive as home keys.
  // Steering: full lock after 0.5 s held, back to centre in 0.25 s; the 1.5 power makes a
  // 0.1 s tap worth under a tenth of the lock, so small corrections are possible.
  axes_["Horizontal"] = KeyAxis{{"Right"}, {"Left"}, 2.0f, 4.0f, 1.5f};
  // Throttle: full in a third of a second, so a tap gives part throttle and a player can cruise.
  axes_["Vertical"] = KeyAxis{{"Up"}, {"Down"}, 3.0f, 3.0f, 1.0f};
}

// Creates the slot if the key is new and hands out its address, so entries of held_ must not be
// erased while a KeyRef exists; keyUp and releaseAll only clear bits.
Input::KeyRef Input::keyRef(const std::string& name) { return KeyRef{&held_[name]}; }

Input::ButtonRef Input::buttonRef(std::string_view name) {
  if (name == "Jump") return {keyRef("Space"), false};
  if (name == "Fire1") return {keyRef("LeftCtrl"), true};
  return {};
}

bool Input::getKey(std::string_view name) const {
  auto it = held_.find(std::string(name));
  return it != held_.end() && (it->second & kHeldByRide) != 0;
}

// Translates a physical key into the names it feeds and remembers them in deviceHeld_, so
// deviceKeyUp releases exactly those even if the bindings change while the key is down. While
// capturing, the first key is kept for takeCaptured and feeds nothing.
void Input::deviceKeyDown(const std::string& physical) {
  if (!accepts()) return;
  if (capturing_) {
    if (captured_.empty()) captured_ = physical;
    return;
  }
  // A repeated press would otherwise raise fedCount_ again, and the single release would leave the
  // key held.
  if (deviceHeld_.count(physical)) return;
  std::vector<Fed> fed;
  const std::optional<RideAction> action = bindings_.actionOf(physical);
  bool isHome = false;
  // A home key with no action bound to it must not pass through as a device key, or it would still
  // drive the action now bound elsewhere; only its menu meaning, if it has one, remains.
  for (const RideActionInfo& i : rideActions()) isHome = isHome || physical == i.homeKey;
  if (action) fed.push_back({rideAction(*action).homeKey, KeySource::Device});
  else if (!isHome) fed.push_back({physical, KeySource::Device});
  // A menu key keeps moving through menus whatever the ride made of it.
  if (isMenuKey(physical) && (fed.empty() || fed[0].name != physical)) fed.push_back({physical, KeySource::Menu});
  for (const Fed& f : fed) feed(f, true);
  deviceHeld_[physical] = std::move(fed);
}

void Input::deviceKeyUp(const std::string& physical) {
  if (!accepts()) return;
  auto it = deviceHeld_.find(physical);
  if (it == deviceHeld_.end()) return;  // taken while capturing, or never seen
  const std::vector<Fed> fed = std::move(it->second);
  deviceHeld_.erase(it);
  for (const Fed& f : fed) feed(f, false);
}

// Two keyboard keys may feed one home key (Up and W): it is let go when the last one is.
void Input::feed(const Fed& f, bool down) {
  // The source is part of the id, so Up fed as a device key and Up fed as a menu key are counted
  // apart. With Up and W both feeding Up, the count goes 1, 2, 1, 0, and only the first and last
  // steps call keyDown and keyUp.
  const std::string id = std::to_string(bit(f.source)) + ":" + f.name;
  int& n = fedCount_[id];
  if (down && n++ == 0) keyDown(f.name, f.source);
  if (!down && n > 0 && --n == 0) keyUp(f.name, f.source);
  if (n == 0) fedCount_.erase(id);
}

// Drops the captured key when switching either way, so call takeCaptured before turning capture
// off.
void Input::setCapturing(bool on) {
  capturing_ = on;
  captured_.clear();
}

std::string Input::takeCaptured() {
  std::string k;
  std::swap(k, captured_);
  return k;
}

bool Input::rampsAxis(const std::string& key) const {
  auto it = held_.find(key);
  return it != held_.end() && (it->second & kAxisSources) != 0;
}

KeyAxis* Input::axis(const std::string& name) {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}
bool Input::getKeyDown(std::string_view name) const { return down_.count(std::string(name)) != 0; }
bool Input::getKeyUp(std::string_view name) const { return up_.count(std::string(name)) != 0; }

float Input::getAxis(std::string_view name) const {
  if (name == "Mouse X") return mouseDelta_.x * mouseSensitivity;
  if (name == "Mouse Y") return mouseDelta_.y * mouseSensitivity;
  auto it = axes_.find(std::string(name));
  if (it == axes_.end()) return 0.0f;
  return it->second.reading();
}

// Adds the external value and one per ramping key, then clamps: external 0.5 with Right held makes
// 1.5, read as 1. Left and Right together cancel.
float Input::getAxisRaw(std::string_view name) const {
  if (name == "Mouse X" || name == "Mouse Y") return getAxis(name);
  auto it = axes_.find(std::string(name));
  if (it == axes_.end()) return 0.0f;
  float v = it->second.external;
  for (auto& k : it->second.positive)
    if (rampsAxis(k)) v += 1.0f;
  for (auto& k : it->second.negative)
    if (rampsAxis(k)) v -= 1.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

bool Input::getButton(std::string_view name) const {
  if (name == "Jump") return getKey("Space");
  if (name == "Fire1") return getKey("LeftCtrl") || mouseHeld_[0];
  return false;
}

bool Input::getButtonDown(std::string_view name) const {
  if (name == "Jump") return getKeyDown("Space") && getKey("Space");
  if (name == "Fire1") return getKeyDown("LeftCtrl") || mouseDown_[0];
  return false;
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }

// Each name holds one bit per source, and a repeat from the same source is dropped. down_ gets the
// name only when the first edge source arrives, so a pad press on a key the keyboard already holds
// makes no second edge, and a screen press makes none.
void Input::keyDown(const std::string& name, KeySource source) {
  if (!accepts()) return;
  if (capturing_) {
    // Pads and other feeds: only the back keys answer the capture (they cancel it).
    if (captured_.empty() && source != KeySource::Screen && (name == "PadB" || name == "Escape")) captured_ = name;
    if (source != KeySource::Screen) return;
  }
  unsigned char& mask = held_[name];
  if (mask & bit(source)) return;
  InputEvent e = InputEvent::of(InputEvent::Kind::KeyDown, name);
  e.source = bit(source);
  notify(e);
  const bool wasEdgeHeld = (mask & kEdgeSources) != 0;
  mask |= bit(source);
  if (!wasEdgeHeld && (mask & kEdgeSources) != 0) down_.insert(name);
}

// The up edge comes when the last edge source lets go, so a key held by both keyboard and pad
// survives either release.
void Input::keyUp(const std::string& name, KeySource source) {
  if (!accepts()) return;
  auto it = held_.find(name);
  if (it == held_.end() || !(it->second & bit(source))) return;
  InputEvent e = InputEvent::of(InputEvent::Kind::KeyUp, name);
  e.source = bit(source);
  notify(e);
  const bool wasEdgeHeld = (it->second & kEdgeSources) != 0;
  it->second &= static_cast<unsigned char>(~bit(source));
  if (wasEdgeHeld && (it->second & kEdgeSources) == 0) up_.insert(name);
}

void Input::mouseMove(glm::vec2 position) {
  if (!accepts()) return;
  if (mouseKnown_ && position == mouse_) return;
  InputEvent e = InputEvent::of(InputEvent::Kind::MouseMove);
  e.position = position;
  notify(e);
  // The first position has nothing to be measured from, so it adds no delta; later moves within a
  // frame add up until endFrame.
  if (mouseKnown_) mouseDelta_ += position - mouse_;
  mouse_ = position;
  mouseKnown_ = true;
}

void Input::mouseButton(int button, bool down) {
  if (!accepts() || button < 0 || button >= 3) return;
  if (down != mouseHeld_[button]) {
    InputEvent e = InputEvent::of(InputEvent::Kind::MouseButton);
    e.number = button;
    e.down = down;
    notify(e);
  }
  // Both edges can be set in one frame, so getMouseButtonDown still sees a quick click after the
  // button is up.
  if (down && !mouseHeld_[button]) mouseDown_[button] = true;
  if (!down && mouseHeld_[button]) mouseUp_[button] = true;
  mouseHeld_[button] = down;
}

void Input::setAxisExternal(const std::string& axis, float value) {
  if (!accepts()) return;
  auto it = axes_.find(axis);
  if (it == axes_.end()) return;
  float v = std::clamp(value, -1.0f, 1.0f);
  // A pad may publish the same value every frame; only a change of the clamped value sends an
  // event.
  if (v != it->second.external) {
    InputEvent e = InputEvent::of(InputEvent::Kind::AxisExternal, axis);
    e.value = v;
    notify(e);
  }
  it->second.external = v;
}

void Input::setTouches(std::vector<Touch> touches) {
  if (!accepts()) return;
  // Devices report every frame; only a change is worth a record.
  if (touches != touches_) {
    InputEvent e = InputEvent::of(InputEvent::Kind::Touches);
    e.touches = touches;
    notify(e);
  }
  touches_ = std::move(touches);
}

void Input::pointer(PointerEvent e) {
  if (!accepts()) return;
  InputEvent r = InputEvent::of(InputEvent::Kind::Pointer);
  r.position = e.position;
  r.number = e.pointerId;
  r.action = static_cast<std::uint8_t>(e.action);
  notify(r);
  pointerEvents_.push_back(e);
}

void Input::setScreenSize(glm::ivec2 size) {
  if (!accepts()) return;
  if (size != screen_) {
    InputEvent e = InputEvent::of(InputEvent::Kind::ScreenSize);
    e.position = glm::vec2(size);
    notify(e);
  }
  screen_ = size;
}

// Runs an event through the same methods that emit it, with applying_ set meanwhile. Keys go
// straight to keyDown and keyUp, past the bindings, because events carry names that are already
// translated.
void Input::apply(const InputEvent& e) {
  applying_ = true;
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: keyDown(e.name, static_cast<KeySource>(e.source)); break;
    case K::KeyUp: keyUp(e.name, static_cast<KeySource>(e.source)); break;
    case K::MouseMove: mouseMove(e.position); break;
    case K::MouseButton: mouseButton(e.number, e.down); break;
    case K::Touches: setTouches(e.touches); break;
    case K::Pointer:
      pointer({static_cast<PointerAction>(e.action), e.position, e.number});
      break;
    case K::ScreenSize: setScreenSize(glm::ivec2(e.position)); break;
    case K::AxisExternal: setAxisExternal(e.name, e.value); break;
    case K::ReleaseAll: releaseAll(); break;
    default: break;  // the shell's kinds
  }
  applying_ = false;
}

void Input::updateAxes(float dt) {
  for (auto& [name, a] : axes_) {
    bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](auto& k) { return rampsAxis(k); });
    bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](auto& k) { return rampsAxis(k); });
    // Opposite keys give a target of 0, so the axis returns to centre as if neither were held.
    float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (target != 0.0f) {
      if (a.snap && a.level * target < 0.0f) a.level = 0.0f;
      a.level = std::clamp(a.level + target * a.sensitivity * dt, -1.0f, 1.0f);
    } else {
      // Stops at zero instead of overshooting: gravity 4 and dt 0.1 make a step of 0.4, which
      // takes a level of 0.3 straight to 0.
      float step = a.gravity * dt;
      a.level = std::abs(a.level) <= step ? 0.0f : a.level - std::copysign(step, a.level);
    }
    // The ramp runs on level, and the curve shapes only value. pow takes the magnitude because a
    // negative base with a fractional exponent gives NaN; copysign restores the sign, so level
    // -0.25 with response 1.5 becomes -0.125.
    a.value = a.response == 1.0f ? a.level : std::copysign(std::pow(std::abs(a.level), a.response), a.level);
  }
}

// Must run after everything that reads this frame's edges. Held keys, buttons and touches stay,
// the touches with their movement zeroed.
void Input::endFrame() {
  down_.clear();
  up_.clear();
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
  mouseDelta_ = glm::vec2(0);
  pointerEvents_.clear();
  for (Touch& t : touches_) t.deltaPosition = glm::vec2(0);
}

// Sends one ReleaseAll event instead of a KeyUp per key. Emptying deviceHeld_ makes the later
// physical releases do nothing. Ramped levels are not reset here; they fall back through
// updateAxes.
void Input::releaseAll() {
  if (!accepts()) return;
  notify(InputEvent::of(InputEvent::Kind::ReleaseAll));
  for (auto& [k, mask] : held_) {
    if (mask & kEdgeSources) up_.insert(k);
    mask = 0;  // the slot stays for the KeyRefs taken on it
  }
  deviceHeld_.clear();
  fedCount_.clear();
  for (int i = 0; i < 3; ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
  for (auto& [name, a] : axes_) a.external = 0.0f;
}

}  // namespace sky
