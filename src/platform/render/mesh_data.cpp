// SPDX-License-Identifier: MIT
#include "platform/render/mesh_data.h"

#include <unordered_map>

#include <fmt/format.h>

namespace sky {

// Joins indexed triangle meshes, derives their normals and checks their consistency, all on
// parallel per-vertex arrays that are either empty or as long as positions. Appending keeps that
// rule by filling gaps, and validate reports the first breach of it. The closedness test runs
// validate first, then welds vertices by position and matches directed edges.
void MeshData::append(const MeshData& other) {
  // Taken before positions grows: a triangle 0, 1, 2 appended to 4 vertices becomes 4, 5, 6.
  const auto base = static_cast<uint32_t>(positions.size());
  const size_t oldCount = positions.size();
  const size_t newCount = oldCount + other.positions.size();
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  // Keep optional arrays aligned with positions when only one side has them.
  auto merge = [&](auto& mine, const auto& theirs, auto fill) {
    if (mine.empty() && theirs.empty()) return;
    mine.resize(oldCount, fill);
    // An array of the wrong length is dropped whole, and the resize below gives those vertices the
    // fill value.
    if (theirs.size() == other.positions.size())
      mine.insert(mine.end(), theirs.begin(), theirs.end());
    mine.resize(newCount, fill);
  };
  merge(normals, other.normals, glm::vec3(0, 1, 0));
  merge(colors, other.colors, glm::vec4(1));
  merge(uvs, other.uvs, glm::vec2(0));
  merge(surfaces, other.surfaces, glm::vec4(0));
  indices.reserve(indices.size() + other.indices.size());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::computeNormals() {
  normals.assign(positions.size(), glm::vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // Triangles with an out-of-range index are skipped, so this can run on a mesh that has not
    // been validated.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised cross product weights each face by its area.
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    const float len = glm::length(n);
    // Vertices in no triangle, or whose face normals cancel out, point up instead of dividing by
    // zero.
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
  if (!surfaces.empty() && surfaces.size() != n)
    return fmt::format("{} surfaces for {} positions", surfaces.size(), n);
  if (indices.size() % 3 != 0)
    return fmt::format("{} indices is not a whole number of triangles", indices.size());
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return fmt::format("index {} at {} is past {} positions", indices[i], i, n);
  return {};
}

bool MeshData::isClosed() const {
  // The loops below index without bounds checks and rely on whole triangles, which validate
  // guarantees.
  if (indices.empty() || !validate().empty()) return false;
  // One id per position, to a tenth of a millimetre: a seam built from sin(2π) lands a rounding
  // error away from where it started.
  constexpr float kWeld = 1e-4f;  // m
  struct CellHash {
    size_t operator()(const glm::i64vec3& c) const {
      return size_t(uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(c.z));
    }
  };
  std::unordered_map<glm::i64vec3, uint32_t, CellHash> ids(positions.size() * 2);
  std::vector<uint32_t> id(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    // Rounds to the nearest cell: x of 0.00004 and -0.00004 both give 0, but 0.00006 gives 1, so
    // close points across a cell border stay separate.
    const glm::i64vec3 cell(glm::round(glm::dvec3(positions[i]) / double(kWeld)));
    // A known cell keeps its first id; a new one gets the next number from 0.
    id[i] = ids.emplace(cell, uint32_t(ids.size())).first->second;
  }
  // Directed edges: each must appear once, and its reverse once.
  std::unordered_map<uint64_t, int> edges(indices.size() * 2);
  for (size_t t = 0; t < indices.size(); t += 3) {
    const uint32_t v[3] = {id[indices[t]], id[indices[t + 1]], id[indices[t + 2]]};
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;  // collapsed (a sphere's poles): no area
    // The key holds the start id in the high 32 bits and the end id in the low, so 1→2 and 2→1
    // differ.
    for (int e = 0; e < 3; ++e)
      if (++edges[uint64_t(v[e]) << 32 | v[(e + 1) % 3]] > 1) return false;
  }
  // Every triangle collapsed, so nothing is enclosed.
  if (edges.empty()) return false;
  // Swapping the halves gives the reverse edge.
  for (const auto& [e, n] : edges)
    if (!edges.count(e << 32 | e >> 32)) return false;
  return true;
}

}  // namespace sky
