// SPDX-License-Identifier: MIT
#include "platform/render/models/mesh_kit.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sky::kit {
namespace {

// Appends solids to a MeshData the caller passes in; nothing here clears it, so repeated calls
// build up one mesh. Vertices go in through push, and pushTriangle then reads their stored
// positions to wind each new face towards an outward hint, so vertices must be pushed before their
// triangles. Boxes, cylinders, ellipsoids and tori are built around the origin in a local mesh and
// copied over by appendTransformed, while triangles, quads, hexahedra, tubes and sweeps write
// straight into the target's space.
constexpr float tau = 6.28318530718f;

// Growing the four arrays together keeps one index valid for all of them. The returned index is
// the new vertex's.
uint32_t push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec4 color, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.colors.push_back(color);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Orders the three indices so the triangle's front faces `outward`.
void pushTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
  // The cross product points at a viewer who sees a, b, c counter-clockwise. For a = (0,0,0), b =
  // (1,0,0), c = (0,0,1) it is (0,-1,0), so with outward = +y the order becomes a, c, b. A zero
  // dot product keeps the given order.
  const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Box mapping: project on the plane the normal faces most.
glm::vec2 boxUv(glm::vec3 p, glm::vec3 n) {
  const glm::vec3 a = glm::abs(n);
  // Ties go to y first, then x, so a 45 degree slope is mapped from above like a floor. Using
  // positions rather than corner numbers lets the texture run on across neighbouring coplanar
  // faces: (8, 0, 2) facing up gets uv (2, 0.5).
  if (a.y >= a.x && a.y >= a.z) return glm::vec2(p.x, p.z) / uvMetres;
  if (a.x >= a.z) return glm::vec2(p.z, p.y) / uvMetres;
  return glm::vec2(p.x, p.y) / uvMetres;
}

glm::vec3 safeNormal(glm::vec3 n, glm::vec3 fallback) {
  const float len = glm::length(n);
  // The length test avoids dividing by zero on degenerate input. The fallback is returned as
  // given, so it should already be unit length.
  return len > 1e-9f ? n / len : fallback;
}

void perpendiculars(glm::vec3 axis, glm::vec3& u, glm::vec3& v) {
  // The helper must not be parallel to the axis, or the cross product vanishes and cannot be
  // normalised. For axis (0,1,0) the helper is x, giving u = (0,0,1) and v = (1,0,0). The axis
  // must be unit length, which makes v unit without normalising.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

}  // namespace

void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec4 color) {
  glm::vec3 n = safeNormal(glm::cross(b - a, c - a), safeNormal(outward, glm::vec3(0, 1, 0)));
  // Flipping here lets callers list corners in either direction; pushTriangle then winds the face
  // to match the corrected normal.
  if (glm::dot(n, outward) < 0) n = -n;
  const uint32_t ia = push(m, a, n, color, boxUv(a, n));
  const uint32_t ib = push(m, b, n, color, boxUv(b, n));
  const uint32_t ic = push(m, c, n, color, boxUv(c, n));
  pushTriangle(m, ia, ib, ic, n);
}

void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward,
             glm::vec4 color) {
  // Newell-style normal stays sensible for slightly non-planar quads.
  glm::vec3 n = safeNormal(glm::cross(c - a, d - b), safeNormal(outward, glm::vec3(0, 1, 0)));
  if (glm::dot(n, outward) < 0) n = -n;
  // The quad gets four vertices of its own, so edges shared with neighbouring faces stay hard when
  // lit.
  const uint32_t ia = push(m, a, n, color, boxUv(a, n));
  const uint32_t ib = push(m, b, n, color, boxUv(b, n));
  const uint32_t ic = push(m, c, n, color, boxUv(c, n));
  const uint32_t id = push(m, d, n, color, boxUv(d, n));
  // Both triangles share the diagonal a-c, which is why the corners must come as a loop around the
  // edge.
  pushTriangle(m, ia, ib, ic, n);
  pushTriangle(m, ia, ic, id, n);
}

void appendTransformed(MeshData& m, const MeshData& part, const glm::mat4& at) {
  // Taken before any push, so the part's indices, which count from 0, land on its own copied
  // vertices.
  const auto base = static_cast<uint32_t>(m.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
  // the direction (1,1,0) into (0.5,1,0). It needs an invertible matrix, so no axis may be scaled
  // to zero.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(at)));
  // A negative determinant means the transform mirrors, which reverses winding; the last two
  // indices of each triangle are swapped below to undo that.
  const bool mirrored = glm::determinant(glm::mat3(at)) < 0;
  for (size_t i = 0; i < part.positions.size(); ++i) {
    // Attributes the part lacks get defaults: normal up, colour white, uv zero.
    const glm::vec3 n = i < part.normals.size() ? part.normals[i] : glm::vec3(0, 1, 0);
    push(m, glm::vec3(at * glm::vec4(part.positions[i], 1)), safeNormal(normalMatrix * n, n),
         i < part.colors.size() ? part.colors[i] : glm::vec4(1),
         i < part.uvs.size() ? part.uvs[i] : glm::vec2(0));
  }
  for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
    const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
    if (mirrored)
      m.indices.insert(m.indices.end(), {base + a, base + c, base + b});
    else
      m.indices.insert(m.indices.end(), {base + a, base + b, base + c});
  }
}

void addBox(MeshData& m, const glm::mat4& at, glm::vec3 size, glm::vec4 color) {
  const glm::vec3 h = size * 0.5f;
  glm::vec3 corners[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                          {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  MeshData local;
  addHexahedron(local, corners, color);
  appendTransformed(m, local, at);
}

void addHexahedron(MeshData& m, const glm::vec3 (&c)[8], glm::vec4 color) {
  // The corner average serves as an inside point, so each face's outward hint is simply the
  // direction from it to the face's middle.
  glm::vec3 centre(0);
  for (const auto& p : c) centre += p * 0.125f;
  auto face = [&](int a, int b, int cc, int d) {
    const glm::vec3 mid = (c[a] + c[b] + c[cc] + c[d]) * 0.25f;
    addQuad(m, c[a], c[b], c[cc], c[d], mid - centre, color);
  };
  face(0, 1, 2, 3);
  face(4, 5, 6, 7);
  // The sides join each bottom edge to the top edge above it, wrapping at the end: i = 3 gives
  // corners 3, 0, 4, 7.
  for (int i = 0; i < 4; ++i) face(i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i);
}

void addTube(MeshData& m, glm::vec3 a, glm::vec3 b, float ra, float rb, int sides, glm::vec4 color) {
  const glm::vec3 axis = safeNormal(b - a, glm::vec3(0, 1, 0));
  const float length = glm::length(b - a);
  glm::vec3 u, v;
  perpendiculars(axis, u, v);
  // Side vertices come in pairs, the a end at even offsets from here and the b end at odd ones.
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i < sides; ++i) {
    const float t = tau * float(i) / float(sides);
    const glm::vec3 radial = std::cos(t) * u + std::sin(t) * v;
    // Frustum side normal tilts towards the narrow end.
    const glm::vec3 n = safeNormal(radial * length + axis * (ra - rb), radial);
    const float s = float(i) / float(sides) * tau * std::max(ra, rb);
    push(m, a + radial * ra, n, color, glm::vec2(s, 0) / uvMetres);
    push(m, b + radial * rb, n, color, glm::vec2(s, length) / uvMetres);
  }
  for (int i = 0; i < sides; ++i) {
    // The modulo closes the ring: with 8 sides, i = 7 joins the pair at base + 14 to the pair at
    // base.
    const uint32_t i0 = base + 2 * i, i1 = base + 2 * ((i + 1) % sides);
    const glm::vec3 out = m.normals[i0] + m.normals[i1];
    pushTriangle(m, i0, i1, i1 + 1, out);
    pushTriangle(m, i0, i1 + 1, i0 + 1, out);
  }
  // Caps push their own rim vertices because their flat normal differs from the smooth side
  // normals at the same points.
  for (int end = 0; end < 2; ++end) {
    const glm::vec3 centre = end ? b : a;
    const float r = end ? rb : ra;
    const glm::vec3 n = end ? axis : -axis;
    const uint32_t mid = push(m, centre, n, color, glm::vec2(0.5f));
    const uint32_t ring = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < sides; ++i) {
      const float t = tau * float(i) / float(sides);
      const glm::vec2 c(std::cos(t), std::sin(t));
      push(m, centre + (c.x * u + c.y * v) * r, n, color, c * 0.5f + 0.5f);
    }
    for (int i = 0; i < sides; ++i) pushTriangle(m, mid, ring + i, ring + (i + 1) % sides, n);
  }
}

void addCylinder(MeshData& m, const glm::mat4& at, float radius, float height, int sides, glm::vec4 color) {
  MeshData local;
  addTube(local, glm::vec3(0, -height * 0.5f, 0), glm::vec3(0, height * 0.5f, 0), radius, radius, sides, color);
  appendTransformed(m, local, at);
}

void addEllipsoid(MeshData& m, const glm::mat4& at, glm::vec3 radii, int rings, int sides, glm::vec4 color) {
  MeshData local;
  auto vertex = [&](glm::vec3 unit) {
    const glm::vec3 p = unit * radii;
    // Dividing by the squared radii gives the ellipsoid's gradient, its true normal when the radii
    // differ. All radii must be non-zero.
    const glm::vec3 n = safeNormal(p / (radii * radii), unit);
    const glm::vec2 uv(std::atan2(unit.x, unit.z) / tau + 0.5f, unit.y * 0.5f + 0.5f);
    return push(local, p, n, color, uv);
  };
  const uint32_t top = vertex(glm::vec3(0, 1, 0));
  // Only the rows between the poles are made here: 3 rings and 6 sides give rows at 60 and 120
  // degrees, 14 vertices with the poles.
  for (int r = 1; r < rings; ++r) {
    const float phi = tau * 0.5f * float(r) / float(rings);
    for (int s = 0; s < sides; ++s) {
      const float theta = tau * float(s) / float(sides);
      vertex(glm::vec3(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)));
    }
  }
  const uint32_t bottom = vertex(glm::vec3(0, -1, 0));
  // Rows count from 1 because the top pole sits before them, and s wraps to close each row. At
  // least 2 rings are needed for row 1 to exist.
  auto at_ = [&](int r, int s) { return top + 1 + uint32_t((r - 1) * sides + (s % sides)); };
  for (int s = 0; s < sides; ++s) {
    pushTriangle(local, top, at_(1, s), at_(1, s + 1), local.normals[at_(1, s)]);
    pushTriangle(local, bottom, at_(rings - 1, s), at_(rings - 1, s + 1), local.normals[at_(rings - 1, s)]);
  }
  for (int r = 1; r + 1 < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const glm::vec3 out = local.normals[at_(r, s)] + local.normals[at_(r + 1, s + 1)];
      pushTriangle(local, at_(r, s), at_(r + 1, s), at_(r + 1, s + 1), out);
      pushTriangle(local, at_(r, s), at_(r + 1, s + 1), at_(r, s + 1), out);
    }
  appendTransformed(m, local, at);
}

void addTorus(MeshData& m, const glm::mat4& at, float ringRadius, float tubeRadius, int segments,
              int tubeSides, glm::vec4 color) {
  MeshData local;
  for (int i = 0; i < segments; ++i) {
    const float a = tau * float(i) / float(segments);
    const glm::vec3 radial(0, std::cos(a), std::sin(a));
    for (int j = 0; j < tubeSides; ++j) {
      const float b = tau * float(j) / float(tubeSides);
      // Both directions are unit and perpendicular, so n is unit too and serves as tube offset and
      // smooth normal alike.
      const glm::vec3 n = std::cos(b) * radial + std::sin(b) * glm::vec3(1, 0, 0);
      push(local, radial * ringRadius + n * tubeRadius, n, color,
           glm::vec2(float(i) / float(segments) * tau * ringRadius, float(j) / float(tubeSides)) / uvMetres);
    }
  }
  // Both indices wrap, so the surface closes on itself and needs no caps.
  auto idx = [&](int i, int j) { return uint32_t((i % segments) * tubeSides + (j % tubeSides)); };
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < tubeSides; ++j) {
      const glm::vec3 out = local.normals[idx(i, j)] + local.normals[idx(i + 1, j + 1)];
      pushTriangle(local, idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), out);
      pushTriangle(local, idx(i, j), idx(i + 1, j + 1), idx(i, j + 1), out);
    }
  appendTransformed(m, local, at);
}

void addSweep(MeshData& m, const std::vector<glm::vec2>& profile, const std::vector<SweepFrame>& path,
              glm::vec4 color) {
  // Such input encloses no volume and adds nothing. The caps below also rely on there being a
  // second frame.
  if (profile.size() < 3 || path.size() < 2) return;
  glm::vec2 centroid(0);
  for (auto p : profile) centroid += p / float(profile.size());
  auto world = [](const SweepFrame& f, glm::vec2 p) { return f.origin + f.right * p.x + f.up * p.y; };
  const size_t n = profile.size();
  for (size_t e = 0; e < n; ++e) {
    const glm::vec2 p0 = profile[e], p1 = profile[(e + 1) % n];
    // This is the edge turned by 90 degrees, so consecutive profile points must differ. The bottom
    // edge of rectProfile(2, -0.4, 0) gives (0,-1), already pointing away from the centroid
    // (0,-0.2); the next line flips any that point inwards.
    glm::vec2 edgeNormal = glm::normalize(glm::vec2(p1.y - p0.y, p0.x - p1.x));
    if (glm::dot(edgeNormal, (p0 + p1) * 0.5f - centroid) < 0) edgeNormal = -edgeNormal;
    const float edgeLength = glm::length(p1 - p0);
    // A separate strip per edge keeps the profile's corners sharp, while neighbouring sections
    // share vertices so shading stays smooth along the path.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const auto& f : path) {
      const glm::vec3 nn = safeNormal(f.right * edgeNormal.x + f.up * edgeNormal.y, f.up);
      push(m, world(f, p0), nn, color, glm::vec2(0, f.distance) / uvMetres);
      push(m, world(f, p1), nn, color, glm::vec2(edgeLength, f.distance) / uvMetres);
    }
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      // Each frame adds two vertices, so a and b lie on frame k, and d and c on the next; k = 1
      // uses offsets 2, 3, 5 and 4.
      const uint32_t a = base + uint32_t(2 * k), b = a + 1, c = a + 3, d = a + 2;
      const glm::vec3 out = m.normals[a] + m.normals[c];
      pushTriangle(m, a, b, c, out);
      pushTriangle(m, a, c, d, out);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const SweepFrame& f = end ? path.back() : path.front();
    const SweepFrame& g = end ? path[path.size() - 2] : path[1];
    // Outward along the path, away from the neighbouring section.
    const glm::vec3 out = safeNormal(f.origin - g.origin, glm::cross(f.right, f.up));
    // The cap is a fan around the centroid, which covers the section properly because the profile
    // is convex.
    const uint32_t mid = push(m, world(f, centroid), out, color, centroid / uvMetres);
    const uint32_t ring = static_cast<uint32_t>(m.positions.size());
    for (auto p : profile) push(m, world(f, p), out, color, p / uvMetres);
    for (size_t i = 0; i < n; ++i) pushTriangle(m, mid, ring + uint32_t(i), ring + uint32_t((i + 1) % n), out);
  }
}

std::vector<glm::vec2> rectProfile(float halfWidth, float bottom, float top) {
  return {{-halfWidth, bottom}, {halfWidth, bottom}, {halfWidth, top}, {-halfWidth, top}};
}

glm::mat4 place(glm::vec3 position, glm::vec3 eulerDeg, glm::vec3 scale) {
  // Each call multiplies on the right, so a point meets the steps in reverse: scale, z, x, y, then
  // translation. With position (0,1,0) and a y angle of 90, the point (0,0,1) turns to (1,0,0) and
  // ends at (1,1,0).
  glm::mat4 m = glm::translate(glm::mat4(1), position);
  m = glm::rotate(m, glm::radians(eulerDeg.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(eulerDeg.x), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(eulerDeg.z), glm::vec3(0, 0, 1));
  return glm::scale(m, scale);
}

glm::vec4 rgb(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Alpha is blended too, and t is not clamped, so values outside 0..1 extrapolate.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

}  // namespace sky::kit
