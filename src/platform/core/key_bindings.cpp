// SPDX-License-Identifier: MIT
#include "platform/core/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "platform/core/input.h"

namespace sky {

namespace {
// Messages for the player are in the panel's capitals.
std::string upper(std::string_view s) {
  // The cast to unsigned char matters because toupper is undefined for negative values, which a
  // plain char can hold.
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Rows stand in RideAction's declared order, since rideAction() uses the enum value as an index: a
// new or moved control must change both places and kRideActionCount. The table is built on first
// call, so references to it stay valid afterwards.
const std::array<RideActionInfo, kRideActionCount>& rideActions() {
  static const std::array<RideActionInfo, kRideActionCount> all{{
      {RideAction::Throttle, "throttle", "THROTTLE", "Up", {"Up", "W"}},
      {RideAction::Brake, "brake", "BRAKE", "Down", {"Down", "S"}},
      {RideAction::LeanLeft, "left", "LEAN LEFT", "Left", {"Left", "A"}},
      {RideAction::LeanRight, "right", "LEAN RIGHT", "Right", {"Right", "D"}},
      {RideAction::Handbrake, "handbrake", "HANDBRAKE", "Space", {"Space"}},
      {RideAction::Nitro, "nitro", "NITRO", "LeftShift", {"LeftShift", "RightShift"}},
      {RideAction::GearUp, "gearUp", "GEAR UP", "PageUp", {"PageUp"}},
      {RideAction::GearDown, "gearDown", "GEAR DOWN", "PageDown", {"PageDown"}},
  }};
  return all;
}

const RideActionInfo& rideAction(RideAction a) { return rideActions()[static_cast<int>(a)]; }

std::optional<RideAction> rideActionById(std::string_view id) {
  for (const RideActionInfo& i : rideActions())
    if (id == i.id) return i.action;
  return std::nullopt;
}

std::string bindingStoreKey(RideAction a) { return std::string("options.key.") + rideAction(a).id; }

// Names match by exact case, and the fixed keys are tested first so that they get their own
// reason.
std::string keyUnbindableReason(std::string_view key) {
  // Keys the menus and the ride keep for themselves, with what they do.
  static const std::pair<std::string_view, std::string_view> fixed[] = {
      {"Escape", "PAUSE AND BACK"}, {"Return", "PRESS IN MENUS"}, {"C", "CAMERA VIEW"},
      {"G", "UPRIGHT THE BIKE"},    {"E", "POLICE LIGHTS"},       {"R", "RESTART"},
      {"F11", "FULL SCREEN"},
  };
  for (auto& [k, what] : fixed)
    if (key == k) return upper(key) + " IS KEPT FOR " + std::string(what);
  // The pad's face buttons need naming here because isKeyName() lists them among the key names.
  if (key == "PadA" || key == "PadB" || !isKeyName(key)) return upper(key) + " IS NOT A KEYBOARD KEY";
  return {};
}

// Searches in enum order, so if setFromText() has left a key on two controls, the earlier one
// wins.
std::optional<RideAction> KeyBindings::actionOf(std::string_view key) const {
  for (int i = 0; i < kRideActionCount; ++i)
    if (std::find(keys_[i].begin(), keys_[i].end(), key) != keys_[i].end()) return static_cast<RideAction>(i);
  return std::nullopt;
}

void KeyBindings::reset() {
  for (const RideActionInfo& i : rideActions()) keys_[static_cast<int>(i.action)] = i.defaults;
}

// With the defaults, binding "S" to Throttle gives Throttle {"S"} and Brake {"Up", "W"}; "Down"
// then stands for nothing. Binding "W" to Throttle, which already has it, just drops "Up".
KeyBindings::Change KeyBindings::rebind(RideAction a, const std::string& key) {
  Change c;
  if (std::string why = keyUnbindableReason(key); !why.empty()) {
    c.message = why;
    return c;
  }
  std::vector<std::string>& mine = keys_[static_cast<int>(a)];
  const std::optional<RideAction> other = actionOf(key);
  if (other && *other != a) {
    // The other control takes over what this one had, so neither is left without a key.
    std::vector<std::string> old = mine;
    // Keeps the key from ending on both controls when this one already listed it too.
    std::erase(old, key);
    keys_[static_cast<int>(*other)] = old;
    c.swappedWith = other;
    c.message = std::string(rideAction(a).label) + " AND " + rideAction(*other).label + " SWAPPED";
  } else {
    c.message = std::string(rideAction(a).label) + " IS NOW " + upper(key);
  }
  mine = {key};
  c.done = true;
  return c;
}

// Names are split at spaces only, and repeated spaces are skipped: "Up  W" yields "Up" and "W".
bool KeyBindings::setFromText(RideAction a, std::string_view text, std::string& why) {
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < text.size()) {
    // For the last name find() returns npos, which min() turns into the text's end; `at` then
    // passes the size and the loop stops.
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) keys.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (keys.empty()) {
    why = "names no key";
    return false;
  }
  for (const std::string& k : keys) {
    if (std::string r = keyUnbindableReason(k); !r.empty()) {
      why = "\"" + k + "\" cannot be bound (" + r + ")";
      return false;
    }
    if (std::count(keys.begin(), keys.end(), k) > 1) {
      why = "\"" + k + "\" is named twice";
      return false;
    }
  }
  // Assigned only after every name has passed, so a refusal leaves the old keys in place.
  keys_[static_cast<int>(a)] = std::move(keys);
  return true;
}

// Compares each control only with later ones, so a pair is seen once, and reports the first shared
// key: Throttle "Up W" with Brake "W" names "W", throttle and brake.
std::string KeyBindings::clash() const {
  for (int i = 0; i < kRideActionCount; ++i)
    for (const std::string& k : keys_[i])
      for (int j = i + 1; j < kRideActionCount; ++j)
        if (std::find(keys_[j].begin(), keys_[j].end(), k) != keys_[j].end())
          return "\"" + k + "\" is bound to both " + rideActions()[i].id + " and " + rideActions()[j].id;
  return {};
}

// Joins with single spaces, the separator setFromText() splits at.
std::string KeyBindings::text(RideAction a) const {
  std::string out;
  for (const std::string& k : keys(a)) out += (out.empty() ? "" : " ") + k;
  return out;
}

}  // namespace sky
