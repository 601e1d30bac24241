// SPDX-License-Identifier: MIT
#pragma once
// A resolution-independent icon: filled shapes and strokes in a unit box.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace sky {

/// One outline of an icon, in the unit box: (0,0) top-left, (1,1) bottom-right, y down.
struct IconPath {
  std::vector<glm::vec2> points;  ///< outline vertices (unit box); filled paths may be concave, not self-crossing
  bool filled = true;             ///< fill the closed outline; false strokes it
  bool closed = true;             ///< for strokes: join the last point to the first
  float strokeWidth = 0.08f;      ///< stroke thickness (unit-box fraction of the icon's size)
  glm::vec4 color{1, 1, 1, 1};    ///< multiplied by the Image's tint
};

/// A vector icon: paths drawn in order (later on top).
struct VectorIcon {
  std::vector<IconPath> paths;
};

/// Builds an icon (pure function, called once per name).
using IconBuilder = std::function<VectorIcon()>;

/// Registry of vector icons by sprite name, cached after the first build.
class IconLibrary {
public:
  /// Registers (or replaces) a builder; drops a cached icon of that name.
  void add(std::string name, IconBuilder builder);
  /// True if an icon with this name exists.
  bool has(const std::string& name) const;
  /// Built icon (cached, stable pointer), or null if no builder has that name.
  const VectorIcon* get(const std::string& name);
  /// Names of all registered icons, sorted.
  std::vector<std::string> names() const;

private:
  std::map<std::string, IconBuilder> builders_;
  std::map<std::string, std::unique_ptr<VectorIcon>> cache_;
};

}  // namespace sky
