#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace sky {

Input::Input() {
  axes_["Horizontal"] = KeyAxis{{"Right", "D"}, {"Left", "A"}};
  axes_["Vertical"] = KeyAxis{{"Up", "W"}, {"Down", "S"}};
}

bool Input::getKey(std::string_view name) const { return held_.count(std::string(name)) != 0; }
bool Input::getKeyDown(std::string_view name) const { return down_.count(std::string(name)) != 0; }
bool Input::getKeyUp(std::string_view name) const { return up_.count(std::string(name)) != 0; }

float Input::getAxis(std::string_view name) const {
  if (name == "Mouse X") return mouseDelta_.x * mouseSensitivity;
  if (name == "Mouse Y") return mouseDelta_.y * mouseSensitivity;
  auto it = axes_.find(std::string(name));
  if (it == axes_.end()) return 0.0f;
  return std::clamp(it->second.value + it->second.external, -1.0f, 1.0f);
}

float Input::getAxisRaw(std::string_view name) const {
  if (name == "Mouse X" || name == "Mouse Y") return getAxis(name);
  auto it = axes_.find(std::string(name));
  if (it == axes_.end()) return 0.0f;
  float v = it->second.external;
  for (auto& k : it->second.positive)
    if (getKey(k)) v += 1.0f;
  for (auto& k : it->second.negative)
    if (getKey(k)) v -= 1.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

bool Input::getButton(std::string_view name) const {
  if (name == "Jump") return getKey("Space");
  if (name == "Fire1") return getKey("LeftCtrl") || mouseHeld_[0];
  return false;
}

bool Input::getButtonDown(std::string_view name) const {
  if (name == "Jump") return getKeyDown("Space");
  if (name == "Fire1") return getKeyDown("LeftCtrl") || mouseDown_[0];
  return false;
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }

void Input::keyDown(const std::string& name) {
  if (!accepts()) return;
  if (held_.insert(name).second) {
    down_.insert(name);
    notify(InputEvent::of(InputEvent::Kind::KeyDown, name));
  }
}

void Input::keyUp(const std::string& name) {
  if (!accepts()) return;
  if (held_.erase(name)) {
    up_.insert(name);
    notify(InputEvent::of(InputEvent::Kind::KeyUp, name));
  }
}

void Input::mouseMove(glm::vec2 position) {
  if (!accepts()) return;
  if (mouseKnown_ && position == mouse_) return;
  InputEvent e = InputEvent::of(InputEvent::Kind::MouseMove);
  e.position = position;
  notify(e);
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
  if (down && !mouseHeld_[button]) mouseDown_[button] = true;
  if (!down && mouseHeld_[button]) mouseUp_[button] = true;
  mouseHeld_[button] = down;
}

void Input::setAxisExternal(const std::string& axis, float value) {
  if (!accepts()) return;
  auto it = axes_.find(axis);
  if (it == axes_.end()) return;
  float v = std::clamp(value, -1.0f, 1.0f);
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

void Input::apply(const InputEvent& e) {
  applying_ = true;
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: keyDown(e.name); break;
    case K::KeyUp: keyUp(e.name); break;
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
    bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](auto& k) { return getKey(k); });
    bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](auto& k) { return getKey(k); });
    float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (target != 0.0f) {
      if (a.snap && a.value * target < 0.0f) a.value = 0.0f;
      a.value = std::clamp(a.value + target * a.sensitivity * dt, -1.0f, 1.0f);
    } else {
      float step = a.gravity * dt;
      a.value = std::abs(a.value) <= step ? 0.0f : a.value - std::copysign(step, a.value);
    }
  }
}

void Input::endFrame() {
  down_.clear();
  up_.clear();
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
  mouseDelta_ = glm::vec2(0);
  pointerEvents_.clear();
  for (Touch& t : touches_) t.deltaPosition = glm::vec2(0);
}

void Input::releaseAll() {
  if (!accepts()) return;
  notify(InputEvent::of(InputEvent::Kind::ReleaseAll));
  for (const auto& k : held_) up_.insert(k);
  held_.clear();
  for (int i = 0; i < 3; ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
  for (auto& [name, a] : axes_) a.external = 0.0f;
}

}  // namespace sky
