// SPDX-License-Identifier: MIT
#include "platform/render/mesh_library.h"

namespace sky {

// Builds meshes on first request and keeps them under name and parameters, so a repeated request
// skips the builder; registering a name again drops its cached meshes.
void MeshLibrary::add(std::string name, MeshBuilder builder) {
  // Erasing frees the meshes, so pointers that get returned for this name dangle afterwards.
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->first.first == name ? cache_.erase(it) : std::next(it);
  builders_[std::move(name)] = std::move(builder);
}

bool MeshLibrary::has(const std::string& name) const { return builders_.count(name) != 0; }

const MeshData* MeshLibrary::get(const std::string& name, const std::vector<float>& params) {
  auto key = std::make_pair(name, params);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
  auto builder = builders_.find(name);
  if (builder == builders_.end()) return nullptr;
  auto mesh = std::make_unique<MeshData>(builder->second(params));
  if (mesh->normals.size() != mesh->positions.size()) mesh->computeNormals();
  // The map owns the mesh through a unique_ptr, so later insertions leave its address unchanged.
  return cache_.emplace(std::move(key), std::move(mesh)).first->second.get();
}

std::vector<std::string> MeshLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, builder] : builders_) out.push_back(name);
  return out;
}

}  // namespace sky
