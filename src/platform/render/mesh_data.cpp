#include "platform/render/mesh_data.h"

#include <fmt/format.h>

namespace sky {

void MeshData::append(const MeshData& other) {
  const auto base = static_cast<uint32_t>(positions.size());
  const size_t oldCount = positions.size();
  const size_t newCount = oldCount + other.positions.size();
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  // Keep optional arrays aligned with positions when only one side has them.
  auto merge = [&](auto& mine, const auto& theirs, auto fill) {
    if (mine.empty() && theirs.empty()) return;
    mine.resize(oldCount, fill);
    if (theirs.size() == other.positions.size())
      mine.insert(mine.end(), theirs.begin(), theirs.end());
    mine.resize(newCount, fill);
  };
  merge(normals, other.normals, glm::vec3(0, 1, 0));
  merge(colors, other.colors, glm::vec4(1));
  merge(uvs, other.uvs, glm::vec2(0));
  indices.reserve(indices.size() + other.indices.size());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::computeNormals() {
  normals.assign(positions.size(), glm::vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised cross product weights each face by its area.
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
}

std::string MeshData::validate() const {
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n)
    return fmt::format("{} normals for {} positions", normals.size(), n);
  if (!colors.empty() && colors.size() != n)
    return fmt::format("{} colors for {} positions", colors.size(), n);
  if (!uvs.empty() && uvs.size() != n) return fmt::format("{} uvs for {} positions", uvs.size(), n);
  if (indices.size() % 3 != 0)
    return fmt::format("{} indices is not a whole number of triangles", indices.size());
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return fmt::format("index {} at {} is past {} positions", indices[i], i, n);
  return {};
}

}  // namespace sky
