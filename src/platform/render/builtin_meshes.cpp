// SPDX-License-Identifier: MIT
#include "platform/render/builtin_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace sky {

namespace {

// Generates box, plane, quad, sphere and cylinder geometry as indexed triangles and registers a
// builder for each under its name. A builder reads its sizes from a float list, where missing
// entries take defaults, and passes them to a shape function or straight to addQuad. Triangles
// wind counter-clockwise seen from the side their normals face.
float param(const std::vector<float>& p, size_t i, float fallback) { return i < p.size() ? p[i] : fallback; }

// Limits the count to 3..64 and drops any fraction: 200 gives 64, 12.9 gives 12.
int segmentsParam(const std::vector<float>& p, size_t i, int fallback) {
  // Clamped as a float first: converting a float beyond int range is undefined.
  return static_cast<int>(std::clamp(param(p, i, static_cast<float>(fallback)), 3.0f, 64.0f));
}

void addQuad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec2 uvSize) {
  const auto base = static_cast<uint32_t>(m.positions.size());
  // The face looks along u cross v, so swapping the edges flips it; they must be non-zero and not
  // parallel, or there is no direction to normalise.
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  const glm::vec3 corners[4] = {origin, origin + u, origin + u + v, origin + v};
  const glm::vec2 uvs[4] = {{0, 0}, {uvSize.x, 0}, {uvSize.x, uvSize.y}, {0, uvSize.y}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uvs[i]);
  }
  // Indices are relative to the vertices already present: a second quad has base 4 and adds 4, 5,
  // 6, 4, 6, 7.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

MeshData makeBox(glm::vec3 s) {
  MeshData m;
  const glm::vec3 h = s * 0.5f;
  // Faces wound counter-clockwise seen from outside; uvs in metres so textures keep their scale.
  addQuad(m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, s.y, 0}, {s.x, s.y});    // +z
  addQuad(m, {h.x, -h.y, -h.z}, {-s.x, 0, 0}, {0, s.y, 0}, {s.x, s.y});   // -z
  addQuad(m, {h.x, -h.y, h.z}, {0, 0, -s.z}, {0, s.y, 0}, {s.z, s.y});    // +x
  addQuad(m, {-h.x, -h.y, -h.z}, {0, 0, s.z}, {0, s.y, 0}, {s.z, s.y});   // -x
  addQuad(m, {-h.x, h.y, h.z}, {s.x, 0, 0}, {0, 0, -s.z}, {s.x, s.z});    // +y
  addQuad(m, {-h.x, -h.y, -h.z}, {s.x, 0, 0}, {0, 0, s.z}, {s.x, s.z});   // -y
  return m;
}

MeshData makeSphere(float radius, int segments) {
  MeshData m;
  // Half as many rings as segments keeps the steps equal in angle, 16 segments giving 8 rings; at
  // least 2 are needed, since a single ring would join pole to pole with no volume.
  const int rings = std::max(2, segments / 2);
  for (int r = 0; r <= rings; ++r) {
    const float phi = glm::pi<float>() * r / rings;
    // The last column repeats the first one's positions with u = 1 instead of 0, so the texture
    // does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float theta = glm::two_pi<float>() * s / segments;
      glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
      m.uvs.push_back({float(s) / segments, float(r) / rings});
    }
  }
  // Each ring holds segments + 1 vertices because of the seam column, so a + row is the vertex
  // directly below a.
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = r * row + s, b = a + row;
      for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
    }
  return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
  MeshData m;
  const float h = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float t = glm::two_pi<float>() * s / segments;
    glm::vec3 n{std::cos(t), 0, std::sin(t)};
    // Bottom then top for each column, so column s has its bottom at 2s and its top at 2s + 1; the
    // side indices depend on this order.
    for (float y : {-h, h}) {
      m.positions.push_back(n * radius + glm::vec3(0, y, 0));
      m.normals.push_back(n);
      m.uvs.push_back({float(s) / segments, y > 0 ? 1.0f : 0.0f});
    }
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = 2 * s;
    for (uint32_t i : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) m.indices.push_back(i);
  }
  for (float y : {-h, h}) {
    // Caps get their own rim vertices because their normals point along the axis, not outward as
    // on the side. With 16 segments the side takes 34 vertices, so the centres land at 34 and 52.
    const auto centre = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float t = glm::two_pi<float>() * s / segments;
      m.positions.push_back({std::cos(t) * radius, y, std::sin(t) * radius});
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = centre + 1 + s;
      // Increasing angle runs clockwise seen from above, so the top cap swaps its rim vertices to
      // face up while the bottom keeps their order.
      if (y > 0) for (uint32_t i : {centre, a + 1, a}) m.indices.push_back(i);
      else for (uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
    }
  }
  return m;
}

void registerBuiltinMeshes(MeshLibrary& meshes) {
  meshes.add("box", [](const std::vector<float>& p) {
    // Missing y and z both fall back to x: [2] is a 2 m cube, [2, 3] is 2 by 3 by 2.
    return makeBox({param(p, 0, 1), param(p, 1, param(p, 0, 1)), param(p, 2, param(p, 0, 1))});
  });
  meshes.add("plane", [](const std::vector<float>& p) {
    MeshData m;
    const float x = param(p, 0, 10), z = param(p, 1, param(p, 0, 10));
    addQuad(m, {-x / 2, 0, z / 2}, {x, 0, 0}, {0, 0, -z}, {x, z});
    return m;
  });
  meshes.add("quad", [](const std::vector<float>& p) {
    MeshData m;
    const float x = param(p, 0, 1), y = param(p, 1, param(p, 0, 1));
    // The first edge runs towards -x so that the normal comes out as -z. The uvs span 0..1,
    // stretching one texture over the quad whatever its size.
    addQuad(m, {x / 2, -y / 2, 0}, {-x, 0, 0}, {0, y, 0}, {1, 1});
    return m;
  });
  meshes.add("sphere", [](const std::vector<float>& p) { return makeSphere(param(p, 0, 0.5f), segmentsParam(p, 1, 16)); });
  meshes.add("cylinder", [](const std::vector<float>& p) {
    return makeCylinder(param(p, 0, 0.5f), param(p, 1, 1), segmentsParam(p, 2, 16));
  });
}

}  // namespace sky
