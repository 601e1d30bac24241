// SPDX-License-Identifier: MIT
#include "platform/render/scenery/scenery_preset.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/content_json.h"

namespace sky {

// Checks a parsed scenery description and turns it into a SceneryPreset. The table here drives the
// layer part: readSceneryPreset finds a layer's kind in it, accepts just the keys listed for that
// kind plus "kind" and "palette", checks each value against lo..hi and fills in the defaults, so a
// new row needs no parsing code of its own. The Reader helpers do the checks, write the message
// and return false, which goes straight up to the caller. The table is built on the first call and
// lives until the program ends, so references to it stay valid.
const std::vector<SceneryLayerKind>& sceneryLayerKinds() {
  // key, allowed lo..hi, default (first, second), pair
  static const std::vector<SceneryLayerKind> kinds{
      {"blocks",
       {{"block", 30, 150, 56, 0, false},     // side of a city block (m)
        {"street", 6, 40, 14, 0, false},      // width of the streets between blocks (m)
        {"height", 3, 250, 10, 45, true},     // buildings near the course (m)
        {"skyline", 5, 350, 40, 120, true},   // buildings past half the reach (m)
        {"reach", 100, 900, 420, 0, false},   // how far past the course the blocks go (m)
        {"lit", 0, 1, 0, 0, false},           // share of windows lit at night; 0 = daylight facades
        {"parks", 0, 1, 0.1f, 0, false}}},    // share of blocks left as green squares
      {"harbour",
       {{"side", -1, 1, -1, 0, false},        // land towards -x (-1) or +x (1) of the course
        {"shore", 10, 300, 45, 0, false},     // quay edge's distance from the course's side (m)
        {"containers", 0, 1, 0.55f, 0, false},  // share of the quay stacked with containers
        {"cranes", 0, 16, 5, 0, false},       // gantry cranes along the quay edge
        {"ships", 0, 30, 6, 0, false},        // ships moored and at anchor
        {"reach", 100, 900, 420, 0, false}}},
      {"mesas",
       {{"count", 0, 300, 40, 0, false},
        {"radius", 4, 120, 12, 45, true},     // m
        {"height", 4, 250, 18, 70, true},     // m
        {"reach", 100, 900, 450, 0, false}}},
      {"walls",
       {{"distance", 30, 500, 110, 0, false},  // from the course's side to the foot of each wall (m)
        {"height", 10, 350, 50, 120, true}}},  // m
      {"trees",
       {{"count", 0, 6000, 900, 0, false},
        {"height", 2, 40, 6, 14, true},       // m
        {"reach", 50, 900, 350, 0, false}}},
      {"mountains",
       {{"count", 0, 160, 36, 0, false},
        {"height", 20, 700, 120, 320, true},  // m
        {"distance", 150, 950, 520, 800, true},  // from the course's centre (m)
        {"snow", 0, 1000, 220, 0, false}}},   // snow line (m)
  };
  return kinds;
}

// Plain character ranges are used instead of the locale-dependent character classes. Neither '.'
// nor '/' passes, so "../x" and "forest.json" are refused, as are an empty name and one over 64
// characters.
bool isSceneryName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Elevation sets y and shrinks the horizontal part by its cosine; azimuth 0 points along +z and 90
// along +x. The defaults, 40 and 150 degrees, give about (0.38, 0.64, -0.66).
glm::vec3 SceneryPreset::sunDirection() const {
  const float e = glm::radians(sunElevation), a = glm::radians(sunAzimuth);
  return glm::normalize(glm::vec3(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)));
}

namespace {

// Holds references to the caller's file name and error string, so it must not outlive them. A
// check that passes leaves the error string as it was.
struct Reader {
  const std::string& file;
  std::string& error;

  // Returns false so that a check can report and leave in one statement. An empty `where` stands
  // for the root object.
  bool fail(const std::string& where, const std::string& what) {
    error = fmt::format("{}: {}: {}", file, where.empty() ? "top level" : where, what);
    return false;
  }
  bool colour(const Json& j, const std::string& where, glm::vec3& out) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte in the
      // file can be.
      if (s.size() == 7 && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        // The digit check above means stoi cannot throw here. The pairs start at characters 1, 3
        // and 5, so "#ff8000" becomes (1, 0.502, 0).
        for (int k = 0; k < 3; ++k) out[k] = std::stoi(s.substr(1 + 2 * k, 2), nullptr, 16) / 255.0f;
        return true;
      }
    }
    return fail(where, "expected a colour \"#rrggbb\"");
  }
  bool number(const Json& j, const std::string& where, float lo, float hi, float& out) {
    if (!j.is_number()) return fail(where, fmt::format("expected a number from {} to {}", lo, hi));
    const double d = j.get<double>();
    // Written as a negated "inside" test so that NaN fails too. The comparison is made on the
    // double, before narrowing, so the message shows the value as it was given.
    if (!(d >= lo && d <= hi)) return fail(where, fmt::format("{} is outside {} to {}", d, lo, hi));
    out = float(d);
    return true;
  }
  bool pair(const Json& j, const std::string& where, float lo, float hi, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2)
      return fail(where, fmt::format("expected [min, max] with {} <= min <= max <= {}", lo, hi));
    // Adding the index to the place gives messages such as "layers[2].height[1]: 50 is outside 2
    // to 40". `out` may be half written when the second number fails, so callers pass a target
    // they drop on failure.
    if (!number(j[0], where + "[0]", lo, hi, out.x) || !number(j[1], where + "[1]", lo, hi, out.y)) return false;
    // Equal ends are allowed and give a range of zero width.
    if (out.x > out.y) return fail(where, "min is above max");
    return true;
  }
  // Only the listed keys; "// ..." keys are comments.
  bool keys(const Json& j, const std::string& where, const std::vector<std::string>& known) {
    // Besides rejecting other types, this lets callers use contains() and operator[] on `j` as an
    // object once the check has passed.
    if (!j.is_object()) return fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key().rfind("//", 0) == 0) continue;
      // An unknown key is an error rather than skipped, so a misspelt one can't quietly leave its
      // default in force.
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
        std::string list;
        for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
        return fail(where.empty() ? it.key() : where + "." + it.key(), "unknown key (known: " + list + ")");
      }
    }
    return true;
  }
};

}  // namespace

// Stops at the first problem, so `error` describes one fault. Each section has its keys checked
// before its values are read, and a section that is absent keeps the defaults of SceneryPreset.
bool readSceneryPreset(const Json& json, const std::string& file, SceneryPreset& out, std::string& error) {
  Reader r{file, error};
  // Everything is read into this local, so a failure part of the way through leaves `out`
  // untouched.
  SceneryPreset p;
  if (!r.keys(json, "", {"sky", "sun", "clouds", "layers"})) return false;
  if (json.contains("sky")) {
    const Json& s = json["sky"];
    if (!r.keys(s, "sky", {"zenith", "horizon", "below", "bounce"})) return false;
    const std::pair<const char*, glm::vec3*> colours[] = {
        {"zenith", &p.zenith}, {"horizon", &p.horizon}, {"below", &p.below}, {"bounce", &p.bounce}};
    // contains() has to come first: operator[] on a const Json requires the key to exist.
    for (auto [key, at] : colours)
      if (s.contains(key) && !r.colour(s[key], std::string("sky.") + key, *at)) return false;
  }
  if (json.contains("sun")) {
    const Json& s = json["sun"];
    if (!r.keys(s, "sun", {"color", "intensity", "elevation", "azimuth", "disc", "discColor"})) return false;
    if (s.contains("color") && !r.colour(s["color"], "sun.color", p.sunColor)) return false;
    if (s.contains("discColor") && !r.colour(s["discColor"], "sun.discColor", p.discColor)) return false;
    const std::tuple<const char*, float, float, float*> numbers[] = {{"intensity", 0, 4, &p.sunIntensity},
                                                                    {"elevation", 5, 89, &p.sunElevation},
                                                                    {"azimuth", -360, 360, &p.sunAzimuth},
                                                                    {"disc", 0, 20, &p.discSize}};
    for (auto [key, lo, hi, at] : numbers)
      if (s.contains(key) && !r.number(s[key], std::string("sun.") + key, lo, hi, *at)) return false;
  }
  if (json.contains("clouds")) {
    const Json& c = json["clouds"];
    if (!r.keys(c, "clouds", {"count", "color", "shade", "elevation", "size"})) return false;
    // Read through a float because Reader::number yields one; whole numbers from 0 to 64 are exact
    // in it. Starting from the default means a missing "count" converts back to the same value.
    float count = float(p.cloudCount);
    if (c.contains("count")) {
      if (!r.number(c["count"], "clouds.count", 0, 64, count)) return false;
      // 12 and 12.0 pass, 12.5 is refused instead of being cut down to 12.
      if (count != std::floor(count)) return r.fail("clouds.count", "expected a whole number");
    }
    p.cloudCount = int(count);
    if (c.contains("color") && !r.colour(c["color"], "clouds.color", p.cloudColor)) return false;
    if (c.contains("shade") && !r.colour(c["shade"], "clouds.shade", p.cloudShade)) return false;
    if (c.contains("elevation") && !r.pair(c["elevation"], "clouds.elevation", 0, 80, p.cloudElevation)) return false;
    if (c.contains("size") && !r.pair(c["size"], "clouds.size", 1, 60, p.cloudSize)) return false;
  }
  if (json.contains("layers")) {
    const Json& list = json["layers"];
    if (!list.is_array()) return r.fail("layers", "expected a list of layers");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = fmt::format("layers[{}]", i);
      const Json& l = list[i];
      // The order of these tests matters: the type of "kind" may be looked at only once the layer
      // is known to be an object that has it.
      if (!l.is_object() || !l.contains("kind") || !l["kind"].is_string())
        return r.fail(where, "expected an object with a \"kind\"");
      const std::string kind = l["kind"].get<std::string>();
      const auto& kinds = sceneryLayerKinds();
      auto k = std::find_if(kinds.begin(), kinds.end(), [&](const SceneryLayerKind& x) { return kind == x.kind; });
      if (k == kinds.end()) {
        std::string names;
        for (const auto& x : kinds) names += (names.empty() ? "" : ", ") + std::string(x.kind);
        return r.fail(where + ".kind", "unknown kind \"" + kind + "\" (known: " + names + ")");
      }
      std::vector<std::string> known{"kind", "palette"};
      // The accepted keys depend on the kind, so "snow" is fine in "mountains" but an error in
      // "trees".
      for (const SceneryParam& q : k->params) known.push_back(q.key);
      if (!r.keys(l, where, known)) return false;
      SceneryLayer layer;
      layer.kind = kind;
      for (const SceneryParam& q : k->params) {
        // A single number fills both components, so range() on such a key gives min = max.
        glm::vec2 v{q.first, q.pair ? q.second : q.first};
        const std::string at = where + "." + q.key;
        if (l.contains(q.key)) {
          if (q.pair ? !r.pair(l[q.key], at, q.lo, q.hi, v) : !r.number(l[q.key], at, q.lo, q.hi, v.x)) return false;
          if (!q.pair) v.y = v.x;
        }
        // Stored whether or not the file gave the key: SceneryLayer::number and range use at(),
        // which throws for a key that is absent.
        layer.values[q.key] = v;
      }
      if (l.contains("palette")) {
        const Json& pal = l["palette"];
        // An empty list is refused, so an empty palette in the result means that the description
        // gave none.
        if (!pal.is_array() || pal.empty()) return r.fail(where + ".palette", "expected a list of colours \"#rrggbb\"");
        for (size_t c = 0; c < pal.size(); ++c) {
          glm::vec3 colour;
          if (!r.colour(pal[c], fmt::format("{}.palette[{}]", where, c), colour)) return false;
          layer.palette.push_back(colour);
        }
      }
      p.layers.push_back(std::move(layer));
    }
  }
  out = std::move(p);
  return true;
}

}  // namespace sky
