#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace sky {

bool isKeyName(std::string_view name) {
  static const std::string_view named[] = {"Up",         "Down",     "Left",     "Right",  "Space",
                                           "LeftShift",  "RightShift", "LeftCtrl", "Return", "Escape",
                                           "PageUp",     "PageDown", "Tab",      "Backspace", "PadA", "PadB"};
  if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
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
  if (held_.insert(name).second) down_.insert(name);
}

void Input::keyUp(const std::string& name) {
  if (held_.erase(name)) up_.insert(name);
}

void Input::mouseMove(glm::vec2 position) {
  if (mouseKnown_) mouseDelta_ += position - mouse_;
  mouse_ = position;
  mouseKnown_ = true;
}

void Input::mouseButton(int button, bool down) {
  if (button < 0 || button >= 3) return;
  if (down && !mouseHeld_[button]) mouseDown_[button] = true;
  if (!down && mouseHeld_[button]) mouseUp_[button] = true;
  mouseHeld_[button] = down;
}

void Input::setAxisExternal(const std::string& axis, float value) {
  auto it = axes_.find(axis);
  if (it != axes_.end()) it->second.external = std::clamp(value, -1.0f, 1.0f);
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
  for (const auto& k : held_) up_.insert(k);
  held_.clear();
  for (int i = 0; i < 3; ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
  for (auto& [name, a] : axes_) a.external = 0.0f;
}

}  // namespace sky
