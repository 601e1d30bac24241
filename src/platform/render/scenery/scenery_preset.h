// SPDX-License-Identifier: MIT
#pragma once
// A scenery description: the sky, sun and clouds of a level group and the layers of landscape
// the builder generates around its courses. Read from content/scenery/<name>.json:
//
//   { "sky": { "zenith": "#rrggbb", "horizon": "#rrggbb", "below": "#rrggbb", "bounce": "#rrggbb" },
//     "sun": { "color": "#rrggbb", "intensity": 1, "elevation": 40, "azimuth": 150,
//              "disc": 2.5, "discColor": "#rrggbb" },
//     "clouds": { "count": 12, "color": "#rrggbb", "shade": "#rrggbb", "elevation": [3, 20], "size": [6, 14] },
//     "layers": [ { "kind": "blocks", ... }, ... ] }
//
// Every key is optional; a missing one keeps the default below. A layer's kind is one of
// kSceneryLayerKinds, and its keys are the ones that kind lists there.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/reflect.h"

namespace sky {

using Json = nlohmann::json;

/// One key of a layer kind: a number (min = max for a pair of the same value) or a pair range.
struct SceneryParam {
  const char* key;
  float lo, hi;          ///< allowed range of every number given
  float first, second;   ///< default (second is used only by pairs)
  bool pair;             ///< [min, max] rather than one number
};

struct SceneryLayerKind {
  const char* kind;
  std::vector<SceneryParam> params;
};

/// The layer kinds the builder knows and their keys (metres, degrees, shares 0..1, counts).
const std::vector<SceneryLayerKind>& sceneryLayerKinds();

struct SceneryLayer {
  std::string kind;
  std::map<std::string, glm::vec2> values;  ///< every key of the kind (x = number or min, y = max)
  std::vector<glm::vec3> palette;           ///< colours the kind picks from (linear RGB)
  float number(const std::string& key) const { return values.at(key).x; }
  glm::vec2 range(const std::string& key) const { return values.at(key); }
};

struct SceneryPreset {
  glm::vec3 zenith{0.16f, 0.32f, 0.68f};   ///< sky straight up
  glm::vec3 horizon{0.62f, 0.74f, 0.88f};  ///< sky at the horizon, also the fog's colour
  glm::vec3 below{0.36f, 0.38f, 0.33f};    ///< what shows under the horizon past the ground
  glm::vec3 bounce{0.26f, 0.24f, 0.21f};   ///< light bounced up from the ground onto surfaces
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 1.0f;               ///< multiplies sunColor
  float sunElevation = 40.0f;              ///< degrees above the horizon
  float sunAzimuth = 150.0f;               ///< degrees clockwise from +z (the riding direction)
  float discSize = 2.5f;                   ///< sun (or moon) disc diameter (degrees); 0 = none
  glm::vec3 discColor{1.0f, 0.97f, 0.85f};
  int cloudCount = 12;
  glm::vec3 cloudColor{1.0f, 1.0f, 1.0f};  ///< lit tops
  glm::vec3 cloudShade{0.72f, 0.77f, 0.86f};  ///< undersides
  glm::vec2 cloudElevation{3.0f, 20.0f};   ///< degrees above the horizon
  glm::vec2 cloudSize{6.0f, 14.0f};        ///< degrees across
  std::vector<SceneryLayer> layers;

  /// Unit vector towards the sun in the scenery's frame.
  glm::vec3 sunDirection() const;
};

/// A description's name is a plain file name under content/scenery/: lower-case letters,
/// digits, '-' and '_', so no name reaches outside that folder.
bool isSceneryName(const std::string& name);

/// Reads a description; on a problem returns false with `error` naming `file` and the place
/// in it ("layers[2].height") and what was expected there.
bool readSceneryPreset(const Json& json, const std::string& file, SceneryPreset& out, std::string& error);

}  // namespace sky
