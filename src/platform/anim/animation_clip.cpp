// SPDX-License-Identifier: MIT
#include "platform/anim/animation_clip.h"

#include "platform/core/content_json.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace sky {

namespace {

// Turns clip JSON into a checked AnimationClip and samples its curves. parseClip reads the length
// first, because key and event times are tested against it, then hands each curve and event to its
// own reader. The readers return an empty string on success or a message, and each level up adds
// where it happened, so the first fault ends the parse with its place spelled out. Key times that
// decrease are refused, since sample does a binary search over them; events may come in any order
// and are sorted at the end.
struct PropertyName {
  const char* name;
  ClipProperty property;
};
// The property names a clip file may use. A new entry also needs its name in readCurve's message,
// which lists them by hand, a case in Animator::applyPose, and a place in isVectorProperty if it
// takes three numbers.
constexpr PropertyName kProperties[] = {{"position", ClipProperty::Position},
                                        {"rotation", ClipProperty::Rotation},
                                        {"scale", ClipProperty::Scale},
                                        {"fillAmount", ClipProperty::FillAmount},
                                        {"alpha", ClipProperty::Alpha}};

// Exact, case-sensitive match against kProperties; `out` keeps its value when nothing matches.
bool readProperty(const Json& j, ClipProperty& out) {
  if (!j.is_string()) return false;
  for (auto& p : kProperties)
    if (j.get<std::string>() == p.name) return (out = p.property), true;
  return false;
}

// A finite number within float range; a double beyond it has no float value at all.
bool readFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// A misspelt key would otherwise be ignored and its default used without a word.
std::string unknownKey(const Json& j, std::initializer_list<const char*> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    // JSON has no comments, so a key that begins with two slashes passes as a note. Searching
    // backwards from position 0 tests only the start of the key.
    if (it.key().rfind("//", 0) == 0) continue;
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      return "unknown key \"" + it.key() + "\" (expected " + list + ")";
    }
  }
  return "";
}

// Both ends are allowed, so a key or event may sit exactly at 0 or at the clip's length. `out` is
// written before the range test and may hold a refused time when this returns false.
bool readTime(const Json& j, float length, float& out) {
  return readFloat(j, out) && out >= 0.0f && out <= length;
}

// Needs the curve's property to be set already, because that decides whether the value is three
// numbers or one.
std::string readKey(const Json& k, const ClipCurve& c, float length, ClipKey& out) {
  if (!k.is_array() || k.size() != 2) return "expected [time, value]";
  if (!readTime(k[0], length, out.time)) return "time must be a number from 0 to the clip's length";
  if (isVectorProperty(c.property)) {
    if (!k[1].is_array() || k[1].size() != 3) return "value must be [x, y, z]";
    for (int i = 0; i < 3; ++i) {
      if (!readFloat(k[1][i], out.value[i])) return "value must be [x, y, z] numbers within float range";
    }
  } else {
    float v = 0.0f;
    if (!readFloat(k[1], v)) return "value must be a number within float range";
    // A single number travels in x with y and z at 0, so sample blends both kinds with the same
    // arithmetic.
    out.value = glm::vec3(v, 0.0f, 0.0f);
  }
  return "";
}

std::string readCurve(const Json& j, float length, ClipCurve& c) {
  if (!j.is_object()) return "expected an object";
  if (std::string err = unknownKey(j, {"path", "property", "keys"}); !err.empty()) return err;
  if (j.contains("path") && !j["path"].is_string()) return "\"path\" must be a string";
  c.path = j.value("path", "");
  if (!j.contains("property") || !readProperty(j["property"], c.property))
    return "\"property\" must be one of position, rotation, scale, fillAmount, alpha";
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) return "\"keys\" must be a non-empty array";
  for (size_t i = 0; i < j["keys"].size(); ++i) {
    ClipKey key;
    std::string err = readKey(j["keys"][i], c, length, key);
    // Equal times pass and make a jump. With values 0 at time 0, 0 at time 1, 5 at time 1 and 5 at
    // time 2, sampling just before 1 gives 0 and sampling at 1 gives 5.
    if (err.empty() && !c.keys.empty() && key.time < c.keys.back().time) err = "times must not decrease";
    if (!err.empty()) return "keys[" + std::to_string(i) + "]: " + err;
    c.keys.push_back(key);
  }
  return "";
}

// Tries the argument against the operation's kind and drops the converted value; the event keeps
// it as written, and Animator::bind converts it again.
std::string checkEventTarget(const ClipEvent& e, const TypeRegistry& types) {
  const TypeInfo* type = types.find(e.type);
  if (!type) return "unknown component type \"" + e.type + "\"";
  const OpInfo* op = type->op(e.op);
  if (!op) return "unknown operation \"" + e.op + "\" of " + e.type;
  Arg out;
  if (!coerceArg(e.arg, op->arg, out))
    return e.type + "." + e.op + " takes " + argKindName(op->arg);
  return "";
}

std::string readEvent(const Json& j, float length, const TypeRegistry* types, ClipEvent& e) {
  if (!j.is_object()) return "expected an object";
  if (std::string err = unknownKey(j, {"time", "type", "op", "path", "arg"}); !err.empty()) return err;
  if (!j.contains("time") || !readTime(j["time"], length, e.time))
    return "\"time\" must be a number from 0 to the clip's length";
  if (!j.contains("type") || !j["type"].is_string()) return "missing \"type\" (a component class name)";
  if (!j.contains("op") || !j["op"].is_string()) return "missing \"op\" (an operation name)";
  if (j.contains("path") && !j["path"].is_string()) return "\"path\" must be a string";
  e.path = j.value("path", "");
  e.type = j["type"].get<std::string>();
  e.op = j["op"].get<std::string>();
  // An absent argument becomes a default Arg and is then checked against the operation like a
  // written one.
  e.arg = j.contains("arg") ? argFromJson(j["arg"]) : Arg{};
  // Without a registry only the JSON's shape is checked, and a wrong type or operation first shows
  // as a warning when an animator binds the clip.
  return types ? checkEventTarget(e, *types) : "";
}

}  // namespace

bool isVectorProperty(ClipProperty p) {
  return p == ClipProperty::Position || p == ClipProperty::Rotation || p == ClipProperty::Scale;
}

glm::vec3 ClipCurve::sample(float t) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key times, so `next` is neither
  // the first key nor the end, and `prev` exists.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float u = span > 0.0f ? (t - prev->time) / span : 1.0f;
  // For keys of 0 at time 2 and 8 at time 6, t = 3 gives span 4, u = 0.25 and the value 2.
  return prev->value + (next->value - prev->value) * u;
}

// On failure the result still holds whatever was read before the fault, so test ok() before using
// the clip.
ClipResult parseClip(const Json& j, const std::string& name, const TypeRegistry* types) {
  ClipResult r;
  r.clip.name = name;
  auto fail = [&](const std::string& msg) {
    r.error = "clip \"" + name + "\": " + msg;
    return r;
  };
  if (!j.is_object()) return fail("expected an object with length, loop, curves, events");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "length" && it.key() != "loop" && it.key() != "curves" && it.key() != "events" &&
        it.key().rfind("//", 0) != 0)
      return fail("unknown key \"" + it.key() + "\" (expected length, loop, curves, events)");
  // Must be above 0: a looping animator divides by the length and takes remainders by it.
  if (!j.contains("length") || !readFloat(j["length"], r.clip.length) || r.clip.length <= 0.0f)
    return fail("\"length\" must be a number of seconds above 0");
  if (j.contains("loop") && !j["loop"].is_boolean()) return fail("\"loop\" must be true or false");
  r.clip.loop = j.value("loop", false);
  // Replaces an absent list. Being a named constant, it lets the two references below bind without
  // copying the JSON, and it has to live as long as they do.
  const Json none = Json::array();
  const Json& curves = j.contains("curves") ? j["curves"] : none;
  const Json& events = j.contains("events") ? j["events"] : none;
  if (!curves.is_array()) return fail("\"curves\" must be an array");
  if (!events.is_array()) return fail("\"events\" must be an array");
  for (size_t i = 0; i < curves.size(); ++i) {
    ClipCurve c;
    std::string err = readCurve(curves[i], r.clip.length, c);
    if (!err.empty()) return fail("curves[" + std::to_string(i) + "]: " + err);
    r.clip.curves.push_back(std::move(c));
  }
  for (size_t i = 0; i < events.size(); ++i) {
    ClipEvent e;
    std::string err = readEvent(events[i], r.clip.length, types, e);
    if (!err.empty()) return fail("events[" + std::to_string(i) + "]: " + err);
    r.clip.events.push_back(std::move(e));
  }
  // Stable, so events at the same time keep the order of the file, which is also the order they
  // fire in.
  std::stable_sort(r.clip.events.begin(), r.clip.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return r;
}

}  // namespace sky
