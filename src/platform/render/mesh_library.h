// SPDX-License-Identifier: MIT
#pragma once
// Named procedural mesh builders, cached per parameter list.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_data.h"

namespace sky {

/// Builds a mesh from a MeshRenderer's params (meaning is per builder; missing params take defaults).
using MeshBuilder = std::function<MeshData(const std::vector<float>& params)>;

/// Registry of mesh builders by name; built meshes are cached by name + params.
class MeshLibrary {
public:
  /// Registers (or replaces) a builder; clears cached meshes of that name.
  void add(std::string name, MeshBuilder builder);
  /// True if a builder with this name exists.
  bool has(const std::string& name) const;
  /// Built mesh for name+params (cached, stable pointer), or null if no builder has that name.
  const MeshData* get(const std::string& name, const std::vector<float>& params);
  /// Names of all registered builders, sorted.
  std::vector<std::string> names() const;

private:
  std::map<std::string, MeshBuilder> builders_;
  std::map<std::pair<std::string, std::vector<float>>, std::unique_ptr<MeshData>> cache_;
};

}  // namespace sky
