// SPDX-License-Identifier: MIT
#pragma once
// Named procedural texture builders, built once on first use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace sky {

/// Builds an RGBA8 image (pure function, called at most once per name).
using TextureBuilder = std::function<Rgba8Image()>;

/// Registry of texture builders by name, cached after the first build.
class TextureLibrary {
public:
  /// Registers (or replaces) a builder; drops a cached image of that name.
  void add(std::string name, TextureBuilder builder);
  /// True if a builder with this name exists.
  bool has(const std::string& name) const;
  /// Built image (cached, stable pointer), or null if no builder has that name.
  const Rgba8Image* get(const std::string& name);
  /// Names of all registered builders, sorted.
  std::vector<std::string> names() const;

private:
  std::map<std::string, TextureBuilder> builders_;
  std::map<std::string, std::unique_ptr<Rgba8Image>> cache_;
};

}  // namespace sky
