// SPDX-License-Identifier: MIT
#include "bike/Skidmarks.h"

#include "bike/WheelSkidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/procedural_mesh.h"

namespace bike {
namespace {

// Some unit vector at right angles to `n` (for a section with no direction of travel).
glm::vec3 across(glm::vec3 n) {
  glm::vec3 a = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  glm::vec3 c = glm::cross(n, a);
  float len = glm::length(c);
  return len > 1e-6f ? c / len : glm::vec3(1, 0, 0);
}

}  // namespace

void Skidmarks::Awake() {
  skidmarks.assign(static_cast<size_t>(std::max(maxMarks, 0)), markSection{});
  if (!mesh()) gameObject().addComponent<sky::ProceduralMesh>();
}

// Vertices are world positions, so the object must not move, turn or scale them.
void Skidmarks::Start() {
  sky::Transform& t = transform();
  if (t.position() != glm::vec3(0.0f)) t.setPosition(glm::vec3(0.0f));
  if (t.rotation() != glm::quat(1, 0, 0, 0)) t.setRotation(glm::quat(1, 0, 0, 0));
}

sky::ProceduralMesh* Skidmarks::mesh() const { return getComponent<sky::ProceduralMesh>(); }

int Skidmarks::AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (intensity < 0.0f || ringSize() == 0) return -1;
  markSection& s = slot(numMarks);
  s.pos = pos + normal * groundOffset;
  s.normal = normal;
  s.intensity = intensity;
  s.lastIndex = lastIndex < 0 ? -1 : lastIndex;  // any negative link starts a strip
  if (lastIndex >= 0) {
    markSection& p = slot(lastIndex);
    glm::vec3 side = glm::cross(s.pos - p.pos, normal);
    float len = glm::length(side);
    // Two sections on one spot give no direction: keep the strip's, or any across the normal.
    if (len > 1e-6f) side /= len;
    else if (glm::length(glm::vec3(p.tangent)) > 0.5f) side = glm::vec3(p.tangent);
    else side = across(normal);
    const glm::vec3 half = side * markWidth * 0.5f;
    s.posl = s.pos + half;
    s.posr = s.pos - half;
    s.tangent = glm::vec4(side, 1.0f);
    if (p.lastIndex == -1) {  // the strip's first section learns its direction from the second
      p.tangent = s.tangent;
      p.posl = p.pos + half;
      p.posr = p.pos - half;
    }
  }
  updated = true;
  return numMarks++;
}

void Skidmarks::LateUpdate() {
  if (!skidmake) giveWheelsMarks();
  if (updated) {
    updated = false;
    rebuildMesh();
  }
}

void Skidmarks::giveWheelsMarks() {
  for (sky::WheelCollider* w : scene().findObjectsOfType<sky::WheelCollider>())
    w->gameObject().addComponent<WheelSkidmarks>();
  skidmake = true;
}

void Skidmarks::rebuildMesh() {
  sky::ProceduralMesh* m = mesh();
  if (!m) return;
  const int ring = ringSize();
  const int sections = std::min(numMarks, ring);
  // A quad joins a section to its previous one while that one is still in the ring.
  // (Any negative link counts as none, so a stray value can never index outside the ring.)
  auto joins = [&](const markSection& c) { return c.lastIndex >= 0 && c.lastIndex > numMarks - ring; };
  size_t quads = 0;
  for (int i = 0; i < sections; ++i)
    if (joins(skidmarks[static_cast<size_t>(i)])) ++quads;

  m->vertices.resize(quads * 4);
  m->normals.resize(quads * 4);
  m->tangents.resize(quads * 4);
  m->colors.resize(quads * 4);
  m->uv.resize(quads * 4);
  m->triangles.resize(quads * 6);
  size_t k = 0;
  for (int i = 0; i < sections; ++i) {
    const markSection& c = skidmarks[static_cast<size_t>(i)];
    if (!joins(c)) continue;
    const markSection& p = slot(c.lastIndex);
    const size_t v = k * 4;
    m->vertices[v] = p.posl;
    m->vertices[v + 1] = p.posr;
    m->vertices[v + 2] = c.posl;
    m->vertices[v + 3] = c.posr;
    m->normals[v] = m->normals[v + 1] = p.normal;
    m->normals[v + 2] = m->normals[v + 3] = c.normal;
    m->tangents[v] = m->tangents[v + 1] = p.tangent;
    m->tangents[v + 2] = m->tangents[v + 3] = c.tangent;
    m->colors[v] = m->colors[v + 1] = glm::vec4(0, 0, 0, p.intensity);
    m->colors[v + 2] = m->colors[v + 3] = glm::vec4(0, 0, 0, c.intensity);
    m->uv[v] = {0, 0};
    m->uv[v + 1] = {1, 0};
    m->uv[v + 2] = {0, 1};
    m->uv[v + 3] = {1, 1};
    const int b = static_cast<int>(v);
    int* t = &m->triangles[k * 6];
    t[0] = b;
    t[1] = b + 2;
    t[2] = b + 1;
    t[3] = b + 2;
    t[4] = b + 3;
    t[5] = b + 1;
    ++k;
  }
  m->markChanged();
}

void Skidmarks::reflect(sky::Reflect<Skidmarks>& r) {
  SKY_FIELD(r, maxMarks).range(1, 65536);
  SKY_FIELD(r, markWidth);
  SKY_FIELD(r, groundOffset);
  SKY_FIELD(r, minDistance);
  SKY_FIELD(r, indexShift);
  SKY_STATE(r, numMarks).range(0, 1 << 30);
  SKY_STATE(r, updated);
  SKY_STATE(r, skidmake);
}

}  // namespace bike
