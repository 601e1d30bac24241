// SPDX-License-Identifier: MIT
#pragma once
// A keyframed clip: curves over an object's (or a named child's) local position,
// rotation and scale and over UI values, plus events that call an operation by name.
//
// content/clips/<name>.json:
//   { "length": 10, "loop": false,
//     "curves": [ { "path": "", "property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 5, 0]]] },
//                 { "path": "Ring", "property": "fillAmount", "keys": [[0, 1], [10, 0]] } ],
//     "events": [ { "time": 10, "path": "", "type": "check_circls", "op": "check" } ] }
//
// "path" names a descendant of the animator's object ("" = the object itself).
// Properties: "position", "rotation" (Euler degrees, blended per angle), "scale" (local,
// three numbers a key) and "fillAmount", "alpha" (an Image's fill and colour alpha, or a
// Text's alpha; one number a key). Values between keys are linear; before the first key
// the first value holds, after the last the last.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/reflect.h"

namespace sky {

/// What a curve drives.
enum class ClipProperty { Position, Rotation, Scale, FillAmount, Alpha };

/// True for the properties keyed by three numbers.
bool isVectorProperty(ClipProperty p);

/// One key: a clip time and a value (x only for the one-number properties).
struct ClipKey {
  float time = 0.0f;  ///< s from the clip's start
  glm::vec3 value{0.0f};
};

struct ClipCurve {
  std::string path;  ///< descendant of the animator's object; "" = the object itself
  ClipProperty property = ClipProperty::Position;
  std::vector<ClipKey> keys;  ///< ascending times

  /// Value at clip time `t` (linear between keys, held outside them).
  glm::vec3 sample(float t) const;
};

/// An operation called by name when the clip's time passes `time`.
struct ClipEvent {
  float time = 0.0f;  ///< s from the clip's start
  std::string path;   ///< object holding the component, below the animator's; "" = its own
  std::string type;   ///< component class name
  std::string op;     ///< operation name
  Arg arg;            ///< argument as written (none when the event has none)
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  ///< s; > 0
  bool loop = false;    ///< wraps at the end, else holds the last pose
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  ///< ascending times
};

/// A parsed clip or the reason it could not be read.
struct ClipResult {
  AnimationClip clip;
  std::string error;  ///< "" when the clip is good
  bool ok() const { return error.empty(); }
};

/// Reads a clip from JSON; `types` (optional) checks event types, operations and arguments.
ClipResult parseClip(const nlohmann::json& j, const std::string& name, const TypeRegistry* types = nullptr);

}  // namespace sky
