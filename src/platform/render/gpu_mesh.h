// SPDX-License-Identifier: MIT
#pragma once
// A mesh uploaded to the GPU: interleaved vertices and 32-bit triangle indices.
#include "platform/render/gl.h"

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace sky {

/// Vertex layout shared by every lit shader (attribute locations 0..4).
struct GpuVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
  glm::vec2 uv;
  glm::vec4 surface;  ///< MeshData::surfaces, zero = the material's finish
};

class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Uploads (or replaces) the arrays. `dynamic` hints that it will be replaced often.
  void upload(const MeshData& mesh, bool dynamic);
  /// Issues the indexed draw; the caller has bound the program.
  void draw() const;
  GLsizei indexCount() const { return indexCount_; }
  /// Object-space bounding sphere, for culling.
  glm::vec3 center() const { return center_; }
  float radius() const { return radius_; }
  /// The uploaded surface encloses a volume (MeshData::isClosed); known for static uploads only.
  bool closed() const { return closed_; }

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
  glm::vec3 center_{0};
  float radius_ = 0;
  bool closed_ = false;
  std::vector<GpuVertex> staging_;  // kept so dynamic re-uploads reuse its capacity
};

}  // namespace sky
