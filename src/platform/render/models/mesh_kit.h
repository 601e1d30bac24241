// SPDX-License-Identifier: MIT
#pragma once
// Small closed primitives the procedural models are assembled from. Every solid here is closed
// and wound counter-clockwise seen from outside, so unions of them stay usable for collision.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace sky::kit {

/// Texture coordinates are metres divided by this, so a texture tile covers 4 m.
inline constexpr float uvMetres = 4.0f;

/// Adds one triangle with a flat normal, ordered so its front faces `outward`.
void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec4 color);
/// Adds a flat quad a-b-c-d (a loop around its edge), front facing `outward`.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward,
             glm::vec4 color);

/// Appends `part` moved by `at` (normals follow; mirroring transforms keep outward winding).
void appendTransformed(MeshData& m, const MeshData& part, const glm::mat4& at);

/// Axis-aligned box centred on the origin of `at`, flat faces, uvs in metres / uvMetres.
void addBox(MeshData& m, const glm::mat4& at, glm::vec3 size, glm::vec4 color);
/// Box whose eight corners are given (bottom four then top four, each loop counter-clockwise
/// seen from above); faces may be non-planar wedges, each quad is split into two triangles.
void addHexahedron(MeshData& m, const glm::vec3 (&corners)[8], glm::vec4 color);

/// Capped frustum from a (radius ra) to b (radius rb), smooth sides, flat caps.
void addTube(MeshData& m, glm::vec3 a, glm::vec3 b, float ra, float rb, int sides, glm::vec4 color);
/// Capped cylinder along local y, centred, of the given radius and height (m).
void addCylinder(MeshData& m, const glm::mat4& at, float radius, float height, int sides, glm::vec4 color);
/// Ellipsoid with radii `radii` (m) centred on `at`, smooth normals.
void addEllipsoid(MeshData& m, const glm::mat4& at, glm::vec3 radii, int rings, int sides, glm::vec4 color);
/// Torus around local x (a tyre): ring radius R, tube radius r (m).
void addTorus(MeshData& m, const glm::mat4& at, float ringRadius, float tubeRadius, int segments,
              int tubeSides, glm::vec4 color);

/// One cross-section frame of a sweep: where it sits and which ways its profile axes point.
struct SweepFrame {
  glm::vec3 origin{0};       ///< section centre (m)
  glm::vec3 right{1, 0, 0};  ///< profile x axis (unit)
  glm::vec3 up{0, 1, 0};     ///< profile y axis (unit)
  float distance = 0;        ///< path length to here (m), for uvs
};

/// Sweeps a convex profile (points in the frame's right/up plane, m) along frames, flat sides
/// with one vertex ring per edge, capped at both ends.
void addSweep(MeshData& m, const std::vector<glm::vec2>& profile, const std::vector<SweepFrame>& path,
              glm::vec4 color);

/// Rectangle profile centred on x, from y = bottom to y = top (m), for sweeps.
std::vector<glm::vec2> rectProfile(float halfWidth, float bottom, float top);
/// Translation then Euler rotation (degrees, applied z, x, y) then scale, as one matrix.
glm::mat4 place(glm::vec3 position, glm::vec3 eulerDeg = glm::vec3(0), glm::vec3 scale = glm::vec3(1));
/// Colour from 0..255 components.
glm::vec4 rgb(int r, int g, int b);
/// Linear blend of two colours.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t);

}  // namespace sky::kit
