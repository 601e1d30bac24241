// SPDX-License-Identifier: MIT
#pragma once
// CPU-side triangle mesh: what procedural builders return and the renderer uploads.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace sky {

/// Indexed triangle mesh in object space. Arrays other than positions/indices may be empty
/// (missing normals are computed, missing colours are white, missing uvs are zero).
struct MeshData {
  std::vector<glm::vec3> positions;  ///< vertex positions (m)
  std::vector<glm::vec3> normals;    ///< unit vertex normals, same count as positions or empty
  std::vector<glm::vec4> colors;     ///< linear RGBA vertex colours (0..1) or empty
  std::vector<glm::vec2> uvs;        ///< texture coordinates or empty
  /// Per-vertex finish that overrides the material's, or empty: (specular 0..1, shininess exponent,
  /// sky reflection 0..1, share of the renderer's tint 0..1). A shininess of 0 keeps the material's
  /// finish, so one mesh can carry chrome, rubber and tinted paint in a single draw.
  std::vector<glm::vec4> surfaces;
  std::vector<uint32_t> indices;     ///< triangle list, three indices per triangle

  /// Number of triangles.
  size_t triangleCount() const { return indices.size() / 3; }
  /// Appends another mesh, offsetting its indices; fills missing arrays so counts stay aligned.
  void append(const MeshData& other);
  /// Recomputes smooth normals from triangle faces (area weighted).
  void computeNormals();
  /// Empty if valid, else a message naming the first inconsistency.
  std::string validate() const;
  /// True when the surface encloses a volume: every edge (vertices joined by position, so split
  /// normals still count) bounds exactly two triangles running it in opposite directions. Such a
  /// mesh can skip the faces turned away from a viewer without opening a hole.
  bool isClosed() const;
};

}  // namespace sky
