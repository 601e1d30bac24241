// SPDX-License-Identifier: MIT
// Bullet shapes for each collider kind, built at the object's world scale.
#include <algorithm>
#include <cmath>
#include <memory>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/physics/collider.h"
#include "platform/physics/world_impl.h"

namespace sky {
namespace {

using physics_detail::bt;

float maxAbs(glm::vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// A static triangle-mesh shape that owns its triangles.
// Keeps its triangles and which of their edges are internal (a quad's diagonal, the seam
// between two strips), so contacts there get the face's normal and not the edge's: a box
// sliding along a rail would otherwise meet a diagonal and be pushed up it.
struct OwnedMeshShape : btBvhTriangleMeshShape {
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m) : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {
    btGenerateInternalEdgeInfo(this, &edges);
  }
  std::unique_ptr<btTriangleMesh> mesh;
  btTriangleInfoMap edges;
};

btCollisionShape* hull(const std::vector<glm::vec3>& points, glm::vec3 scale) {
  if (points.size() < 4) return nullptr;
  auto* shape = new btConvexHullShape();
  for (const glm::vec3& p : points) shape->addPoint(bt(p * scale), false);
  shape->recalcLocalAabb();
  shape->setMargin(0.01f);
  return shape;
}

}  // namespace

btCollisionShape* BoxCollider::createShape(glm::vec3 scale, bool) const {
  glm::vec3 half = glm::abs(size * scale) * 0.5f;
  if (half.x <= 0 || half.y <= 0 || half.z <= 0) return nullptr;
  auto* shape = new btBoxShape(bt(half));
  // Bullet keeps the margin inside the box, so small boxes need a smaller margin.
  shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return shape;
}

btCollisionShape* SphereCollider::createShape(glm::vec3 scale, bool) const {
  float r = radius * maxAbs(scale);
  return r > 0 ? new btSphereShape(r) : nullptr;
}

btCollisionShape* CapsuleCollider::createShape(glm::vec3 scale, bool) const {
  int axis = std::clamp(direction, 0, 2);
  glm::vec3 s = glm::abs(scale);
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float r = radius * across;
  float length = std::max(height * s[axis], 2 * r);
  if (r <= 0) return nullptr;
  float cylinder = length - 2 * r;
  if (axis == 0) return new btCapsuleShapeX(r, cylinder);
  if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
  return new btCapsuleShape(r, cylinder);
}

btCollisionShape* ConvexCollider::createShape(glm::vec3 scale, bool) const { return hull(points, scale); }

btCollisionShape* MeshCollider::createShape(glm::vec3 scale, bool dynamicBody) const {
  const std::vector<glm::vec3>& verts = mesh.empty() ? vertices : built_.vertices;
  const std::vector<int>& idx = mesh.empty() ? indices : built_.indices;
  if (dynamicBody) return hull(verts, scale);
  auto tris = std::make_unique<btTriangleMesh>(true, false);
  int count = static_cast<int>(verts.size());
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    tris->addTriangle(bt(verts[a] * scale), bt(verts[b] * scale), bt(verts[c] * scale), false);
  }
  if (tris->getNumTriangles() == 0) return nullptr;
  return new OwnedMeshShape(std::move(tris));
}

}  // namespace sky
