#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
constexpr unsigned char bit(KeySource s) { return static_cast<unsigned char>(s); }
// Sources whose presses are key edges, and sources that ramp the axes.
constexpr unsigned char kEdgeSources = bit(KeySource::Device) | bit(KeySource::PadAnalog);
constexpr unsigned char kAxisSources = bit(KeySource::Device) | bit(KeySource::Screen);
}  // namespace

Input::Input() {
  // Steering: full lock after 0.5 s held, back to centre in 0.25 s; the 1.5 power makes a
  // 0.1 s tap worth under a tenth of the lock, so small corrections are possible.
  axes_["Horizontal"] = KeyAxis{{"Right", "D"}, {"Left", "A"}, 2.0f, 4.0f, 1.5f};
  // Throttle: full in a third of a second, so a tap gives part throttle and a player can cruise.
  axes_["Vertical"] = KeyAxis{{"Up", "W"}, {"Down", "S"}, 3.0f, 3.0f, 1.0f};
}

bool Input::getKey(std::string_view name) const { return held_.count(std::string(name)) != 0; }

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
  return std::clamp(it->second.value + it->second.external, -1.0f, 1.0f);
}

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
  if (name == "Jump") return getKeyDown("Space");
  if (name == "Fire1") return getKeyDown("LeftCtrl") || mouseDown_[0];
  return false;
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }

void Input::keyDown(const std::string& name, KeySource source) {
  unsigned char& mask = held_[name];
  const bool wasEdgeHeld = (mask & kEdgeSources) != 0;
  mask |= bit(source);
  if (!wasEdgeHeld && (mask & kEdgeSources) != 0) down_.insert(name);
}

void Input::keyUp(const std::string& name, KeySource source) {
  auto it = held_.find(name);
  if (it == held_.end()) return;
  const bool wasEdgeHeld = (it->second & kEdgeSources) != 0;
  it->second &= static_cast<unsigned char>(~bit(source));
  if (wasEdgeHeld && (it->second & kEdgeSources) == 0) up_.insert(name);
  if (it->second == 0) held_.erase(it);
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
    bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](auto& k) { return rampsAxis(k); });
    bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](auto& k) { return rampsAxis(k); });
    float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (target != 0.0f) {
      if (a.snap && a.level * target < 0.0f) a.level = 0.0f;
      a.level = std::clamp(a.level + target * a.sensitivity * dt, -1.0f, 1.0f);
    } else {
      float step = a.gravity * dt;
      a.level = std::abs(a.level) <= step ? 0.0f : a.level - std::copysign(step, a.level);
    }
    a.value = a.response == 1.0f ? a.level : std::copysign(std::pow(std::abs(a.level), a.response), a.level);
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
  for (const auto& [k, mask] : held_)
    if (mask & kEdgeSources) up_.insert(k);
  held_.clear();
  for (int i = 0; i < 3; ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
  for (auto& [name, a] : axes_) a.external = 0.0f;
}

}  // namespace sky
