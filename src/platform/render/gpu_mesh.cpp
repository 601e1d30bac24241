// SPDX-License-Identifier: MIT
#include "platform/render/gpu_mesh.h"

#include <algorithm>
#include <cstddef>

namespace sky {

// Packs a mesh's separate arrays into one interleaved vertex buffer and an index buffer, then
// draws them as triangles. The first upload creates the GL objects and records the attribute
// layout; later ones refill the same buffers and refresh the bounds, index count and closed flag.
// Until an upload has accepted some indices the count is 0 and drawing does nothing. Uploading,
// drawing and destroying need the GL context current.
GpuMesh::~GpuMesh() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const MeshData& mesh, bool dynamic) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so draw() binds only the vertex array to get its
    // indices back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, uv));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, surface));
  } else {
    glBindVertexArray(vao_);
  }
  const size_t n = mesh.positions.size();
  staging_.resize(n);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < n; ++i) {
    GpuVertex& v = staging_[i];
    v.position = mesh.positions[i];
    // Positions alone set the vertex count; a shorter array is padded per vertex, so a mesh
    // without colours comes out white.
    v.normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    v.color = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1);
    v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    v.surface = i < mesh.surfaces.size() ? mesh.surfaces[i] : glm::vec4(0);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  center_ = n ? (lo + hi) * 0.5f : glm::vec3(0);
  // Half the box diagonal: extents of 2, 2 and 1 give a length of 3 and a radius of 1.5.
  radius_ = n ? glm::length(hi - lo) * 0.5f : 0.0f;
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), staging_.data(), usage);
  // Indices past the vertex count would read outside the buffer; drop such triangles.
  indexCount_ = 0;
  // A single index out of range leaves the count at 0, so draw() skips the whole mesh.
  bool clean = std::all_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i < n; });
  if (clean) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), usage);
    // Rounded down to whole triangles: 7 indices draw 6.
    indexCount_ = static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
  }
  // Dynamic meshes change too often to pay for the edge check.
  closed_ = clean && !dynamic && mesh.isClosed();
  if (!dynamic) staging_ = {};
  glBindVertexArray(0);
}

void GpuMesh::draw() const {
  if (!indexCount_) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace sky
