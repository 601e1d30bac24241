// SPDX-License-Identifier: MIT
// The wheel collider's step: find the ground with a sphere sweep, suspension,
// tyre forces and wheel spin (see docs/wheel-collider.md).
#include <spdlog/spdlog.h>

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_triangle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_sweep.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_model.h"
#include "platform/physics/world_impl.h"

namespace sky::physics_detail {

namespace {

/// Contacts whose normal leans further from the suspension axis than this (cos) come from
/// walls beside the wheel; the wheel then looks straight down instead.
constexpr float kMinGroundNormalUp = 0.2f;

bool wheelMayHit(const btCollisionObject* o, const btCollisionObject* self) {
  return o && o != self && o->hasContactResponse() && (o->getUserIndex2() == 0 || o->getUserIndex2() != self->getUserIndex2());
}

// Nearest solid hit of the wheel's sweep, skipping its own body and every trigger.
struct WheelSweep : btCollisionWorld::ClosestConvexResultCallback {
  WheelSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestConvexResultCallback(from, to), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return wheelMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
  }
  const btCollisionObject* self;
};

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return wheelMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
  }
  const btCollisionObject* self;
};

// Solid objects whose bounds reach into a box: the first one and how many. Static pieces carry
// wider broadphase bounds than their shapes (so pairs survive crests); one that reaches the box
// only by that widening is checked against its shape's own bounds, as Bullet would pad them, so
// a neighbouring piece does not take the wheel off its own triangles.
struct BoxOccupants : btBroadphaseAabbCallback {
  BoxOccupants(const btCollisionObject* self, const btVector3& lo, const btVector3& hi) : self(self), lo(lo), hi(hi) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!wheelMayHit(o, self)) return true;
    if (o->isStaticObject() && !reachesBox(*o, *proxy)) return true;
    if (!first) first = o;
    return ++count < 2;
  }
  bool reachesBox(const btCollisionObject& o, const btBroadphaseProxy& proxy) const {
    btVector3 reach[4];
    reachBoxes(o, proxy, reach);
    return TestAabbAgainstAabb2(lo, hi, reach[0], reach[1]) || TestAabbAgainstAabb2(lo, hi, reach[2], reach[3]);
  }
  // The two boxes a static piece reaches a box through: its broadphase bounds without the
  // widening, and its shape's bounds padded as Bullet pads them.
  static void reachBoxes(const btCollisionObject& o, const btBroadphaseProxy& proxy, btVector3* reach) {
    const btVector3 widening(kStaticBoundsWidening, kStaticBoundsWidening, kStaticBoundsWidening);
    reach[0] = proxy.m_aabbMin + widening;
    reach[1] = proxy.m_aabbMax - widening;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), reach[2], reach[3]);
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    reach[2] -= pad;
    reach[3] += pad;
  }
  void take(const btCollisionObject* o) {
    if (!first) first = o;
    ++count;
  }
  // As the broadphase's walk does for each leaf whose volume reaches the box.
  void offer(const btBroadphaseProxy* proxy) {
    const btDbvtVolume& v = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    if (TestAabbAgainstAabb2(lo, hi, v.Mins(), v.Maxs())) process(proxy);
  }
  const btCollisionObject* self;
  btVector3 lo, hi;
  const btCollisionObject* first = nullptr;
  int count = 0;
};

// Most static pieces a wheel keeps as around it; with more it asks the broadphase every step.
constexpr int kMostKeptStatics = 8;
// Most moving bodies tried one by one per look-up; in a world with more the broadphase is asked.
constexpr int kMostBodiesTried = 32;

// A static piece kept around a wheel, with the boxes through which it reaches a box (see
// BoxOccupants::reachBoxes); they hold until a static piece's bounds or the shapes change.
struct KeptStatic {
  const btCollisionObject* object;
  btVector3 reach[4];
};

// The static solid pieces whose bounds reach a wider box, gathered in one broadphase walk; a
// moving body found there is left to the per-step test of the bodies; anything else (a solid
// that neither is a static piece of ours nor a rigid body, or too many pieces) makes the list
// unusable.
struct WideStatics : btBroadphaseAabbCallback {
  WideStatics(const btCollisionObject* self, KeptStatic* found) : self(self), found(found) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!wheelMayHit(o, self) || (!o->isStaticObject() && btRigidBody::upcast(o))) return true;  // tried every step
    if (o->getUserIndex() != kColliderObject || !o->isStaticObject() || count == kMostKeptStatics) {
      usable = false;
      return false;
    }
    found[count].object = o;
    BoxOccupants::reachBoxes(*o, *proxy, found[count].reach);
    ++count;
    return true;
  }
  const btCollisionObject* self;
  KeptStatic* found;
  int count = 0;
  bool usable = true;
};

// Most triangles one ground look-up may use; with more the rays go through the world.
constexpr int kMostNearTriangles = 48;
// The box a wheel gathers triangles in is wider than the box its rays need, so a rolling wheel
// walks the mesh's tree once every few steps, not twice a step: by at least this much (m, each
// side), and by as far as the wheel moves in this many steps, up to the widest slack (m).
constexpr float kPatchSlack = 2.0f;
constexpr float kPatchSteps = 12.0f;
constexpr float kWidestPatchSlack = 6.0f;
// Most triangles kept per wheel; on a denser mesh the wheel gathers only what it needs, every
// step, and tries the wider box again this many look-ups later.
constexpr int kMostPatchTriangles = 256;
constexpr int kDenseRetry = 32;

// The triangles of one mesh inside a box, in the order its tree lists them (the order a ray
// walking the tree meets them), so rays cast against them find what Bullet's ray would.
struct MeshPatch : btTriangleCallback {
  struct Triangle {
    btVector3 v[3];
    btVector3 lo, hi;  // bounds
    int part, index;
    unsigned short qlo[3], qhi[3];  // the tree's quantized bounds of its leaf
  };
  void processTriangle(btVector3* t, int part, int index) override {
    if (count == limit) {
      overflow = true;
      return;
    }
    Triangle& tri = triangles[count++];
    tri.v[0] = t[0];
    tri.v[1] = t[1];
    tri.v[2] = t[2];
    tri.lo = tri.hi = t[0];
    for (int i = 1; i < 3; ++i) {
      tri.lo.setMin(t[i]);
      tri.hi.setMax(t[i]);
    }
    tri.part = part;
    tri.index = index;
  }
  std::array<Triangle, kMostPatchTriangles> triangles;
  int count = 0;
  int limit = kMostPatchTriangles;
  bool overflow = false;
};

}  // namespace

// Triangles one wheel gathered around it, kept while its look-ups stay inside the gathered box
// and nothing in the world's shapes changed. Each carries its leaf's quantized bounds, so a
// look-up picks exactly the triangles a fresh walk of the tree would have reported.
struct GroundPatch {
  const btCollisionObject* mesh = nullptr;  // nullptr: nothing kept
  std::uint64_t generation = 0;             // WorldImpl::shapeGeneration when gathered
  btTransform pose;                         // the mesh's pose when gathered
  btVector3 localLo{0, 0, 0}, localHi{0, 0, 0};  // the gathered box (mesh frame)
  int denseFor = 0;                         // look-ups left before trying the wider box again
  float slack = kPatchSlack;                // widening of the next gathered box (m, each side)
  MeshPatch patch;
  // Static pieces whose bounds reach `staticsLo`-`staticsHi` (world), kept while the look-ups
  // stay inside that box and no static piece's bounds or the world's shapes changed.
  bool staticsKept = false;
  std::uint64_t staticsGeneration = 0;   // WorldImpl::shapeGeneration when gathered
  std::uint64_t staticsBounds = 0;       // WorldImpl::staticBoundsStamp when gathered
  btVector3 staticsLo{0, 0, 0}, staticsHi{0, 0, 0};
  std::array<KeptStatic, kMostKeptStatics> statics;
  int staticsCount = 0;
  // Whether the world holds objects that are neither our pieces nor moving rigid bodies
  // (another layer's static or ghost objects): then every look-up asks the broadphase. Found again whenever the
  // world's count of objects or its shapes change.
  int objectsListed = -1;
  std::uint64_t othersGeneration = 0;
  bool others = false;
};

void GroundPatchDeleter::operator()(GroundPatch* p) const { delete p; }
GroundPatch* newGroundPatch() { return new GroundPatch; }

namespace {

// Ground under and around one wheel: when a single solid triangle mesh is all that reaches
// into the box around the suspension, its triangles there are picked from the wheel's patch and
// the wheel's rays are cast against them, which spares the broadphase and the mesh tree a walk
// per ray.
struct GroundNear {
  const btCollisionObject* mesh = nullptr;  // nullptr: rays go through the world
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};       // the box (world)
  const MeshPatch* patch = nullptr;
  std::array<short, kMostNearTriangles> picked;  // indices into `patch`, in the tree's order
  int count = 0;

  bool covers(const btVector3& a, const btVector3& b) const {
    btVector3 l = a, h = a;
    l.setMin(b);
    h.setMax(b);
    return mesh && l.x() >= lo.x() && l.y() >= lo.y() && l.z() >= lo.z() && h.x() <= hi.x() && h.y() <= hi.y() &&
           h.z() <= hi.z();
  }
};

struct RayResult {
  const btCollisionObject* object = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// Nearest solid hit of a ray, skipping the wheel's body and triggers: against the gathered
// triangles when they cover the ray, through the world otherwise. Both give the same hit.
bool castWheelRay(const btCollisionWorld& world, const GroundNear& near, const btVector3& from, const btVector3& to,
                  const btCollisionObject* self, RayResult& out) {
  if (near.covers(from, to)) {
    const btTransform& t = near.mesh->getWorldTransform();
    btTransform toLocal = t.inverse();
    const btVector3 a = toLocal * from, b = toLocal * to;
    // A triangle clear of the ray's bounds cannot be hit (the bounds are widened a little so
    // one touching them still goes to the exact test).
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    lo -= btVector3(1e-4f, 1e-4f, 1e-4f);
    hi += btVector3(1e-4f, 1e-4f, 1e-4f);
    RayTriangleHit ray;
    for (int k = 0; k < near.count; ++k) {
      auto& tri = near.patch->triangles[near.picked[k]];
      if (!TestAabbAgainstAabb2(lo, hi, tri.lo, tri.hi)) continue;
      rayTriangle(a, b, tri.v, ray);
    }
    if (!ray.hit) return false;
    out.object = near.mesh;
    out.normal = t.getBasis() * ray.normal;
    out.point.setInterpolate3(from, to, ray.fraction);
    return true;
  }
  WheelRay ray(from, to, self);
  world.rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  out = {ray.m_collisionObject, ray.m_hitPointWorld, ray.m_hitNormalWorld};
  return true;
}

// Bullet's rays against convex shapes stop within the collision margin (about a centimetre);
// triangle meshes are hit exactly and boxes are redone here by the slab method. For other
// shapes the caller sweeps the sphere instead. True when `point`/`normal` are exact.
bool exactHit(const btCollisionObject& o, const btVector3& from, const btVector3& to, btVector3& point, btVector3& normal) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform& t = o.getWorldTransform();
  btVector3 a = t.invXform(from), d = t.invXform(to) - a;
  float enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(a[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, axis = i;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside the box
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  point = t * (a + d * enter);
  normal = t.getBasis() * n;
  return true;
}

// The rotation's up (q * (0, 1, 0)) and forward (q * (0, 0, 1)): the general product with its
// terms in zero left out, the rest in the same order, so the same floats come out.
glm::vec3 rotatedUp(const glm::quat& q) {
  return {(q.y * q.x - q.z * q.w) * 2.0f, 1.0f + (-(q.z * q.z) - q.x * q.x) * 2.0f, (q.x * q.w + q.z * q.y) * 2.0f};
}
glm::vec3 rotatedForward(const glm::quat& q) {
  return {(q.y * q.w + q.x * q.z) * 2.0f, (q.z * q.y - q.x * q.w) * 2.0f, 1.0f + (-(q.x * q.x) - q.y * q.y) * 2.0f};
}

float sanitise(float v, bool& bad) {
  if (std::isfinite(v)) return v;
  bad = true;
  return 0.0f;
}

// One corner of a mesh's triangle as the mesh's own triangle walk reads it: the stored
// coordinates (single or double precision) times the mesh's scaling.
bool readCorner(const unsigned char* vertices, PHY_ScalarType type, int stride, int index, const btVector3& scaling,
                btVector3& out) {
  if (type == PHY_FLOAT) {
    const auto* v = reinterpret_cast<const float*>(vertices + index * stride);
    out = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
    return true;
  }
  if (type == PHY_DOUBLE) {
    const auto* v = reinterpret_cast<const double*>(vertices + index * stride);
    out = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(), btScalar(v[2]) * scaling.getZ());
    return true;
  }
  return false;
}

// Gathers into `patch` the triangles whose leaves overlap the quantized box, walking `bvh` as
// Bullet's stackless walk does (so in the order its own walk reports them), each with its
// leaf's quantized bounds. False when they are more than the patch holds or the mesh's
// storage is of a kind not read here; the patch is then not kept.
bool gatherLeaves(const btStridingMeshInterface& mesh, btQuantizedBvh& bvh, const unsigned short* qlo,
                  const unsigned short* qhi, MeshPatch& patch) {
  patch.count = 0;
  const auto& nodes = bvh.getQuantizedNodeArray();
  if (nodes.size() == 0) return true;
  const btVector3& scaling = mesh.getScaling();
  int lockedPart = -1;
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int numVerts = 0, stride = 0, indexStride = 0, numFaces = 0;
  PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
  bool ok = true;
  const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  for (int i = 0; ok && i < end && i < nodes.size();) {
    const btQuantizedBvhNode& node = nodes[i];
    bool overlap = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node.m_quantizedAabbMin, node.m_quantizedAabbMax);
    bool leaf = node.isLeafNode();
    if (leaf && overlap) {
      if (patch.count == kMostPatchTriangles) {
        ok = false;
        break;
      }
      const int part = node.getPartId(), index = node.getTriangleIndex();
      if (part != lockedPart) {
        if (lockedPart >= 0) mesh.unLockReadOnlyVertexBase(lockedPart);
        mesh.getLockedReadOnlyVertexIndexBase(&vertices, numVerts, type, stride, &indices, indexStride, numFaces,
                                              indexType, part);
        lockedPart = part;
      }
      MeshPatch::Triangle& tri = patch.triangles[patch.count++];
      const unsigned char* face = indices + index * indexStride;
      for (int j = 0; ok && j < 3; ++j) {
        int v = 0;
        if (indexType == PHY_INTEGER) v = static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
        else if (indexType == PHY_SHORT) v = reinterpret_cast<const unsigned short*>(face)[j];
        else if (indexType == PHY_UCHAR) v = face[j];
        else ok = false;
        ok = ok && v >= 0 && v < numVerts && readCorner(vertices, type, stride, v, scaling, tri.v[j]);
      }
      tri.lo = tri.hi = tri.v[0];
      for (int k = 1; k < 3; ++k) {
        tri.lo.setMin(tri.v[k]);
        tri.hi.setMax(tri.v[k]);
      }
      tri.part = part;
      tri.index = index;
      for (int a = 0; a < 3; ++a) {
        tri.qlo[a] = node.m_quantizedAabbMin[a];
        tri.qhi[a] = node.m_quantizedAabbMax[a];
      }
    }
    i += overlap || leaf ? 1 : node.getEscapeIndex();
  }
  if (lockedPart >= 0) mesh.unLockReadOnlyVertexBase(lockedPart);
  return ok;
}

// Picks the triangles around the ray `from`-`to` (within `reach`) when a single triangle mesh
// is the only solid there, from the wheel's patch (gathered again, wider, when the box has left
// it or the world's shapes changed); otherwise leaves `near` empty so the rays go through the
// world. The picked triangles are exactly those the mesh's tree reports for the box.
// The solid objects reaching the box, as the broadphase's walk of the box would find them:
// the static pieces from the wheel's kept list (gathered again, wider, when the box has left
// it or a static piece's bounds or the world's shapes changed), the bodies one by one.
void boxOccupants(btDiscreteDynamicsWorld& world, std::uint64_t generation, std::uint64_t boundsStamp, GroundPatch& kept,
                  BoxOccupants& occupants) {
  const btVector3 &lo = occupants.lo, &hi = occupants.hi;
  const int objects = world.getNumCollisionObjects();
  if (kept.objectsListed != objects || kept.othersGeneration != generation) {
    kept.objectsListed = objects;
    kept.othersGeneration = generation;
    kept.others = false;
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size() && !kept.others; ++i) {
      const btCollisionObject* o = all[i];
      kept.others = o->getUserIndex() != kColliderObject && (o->isStaticObject() || !btRigidBody::upcast(o));
    }
  }
  const btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
  if (kept.others || moving.size() > kMostBodiesTried) {
    kept.staticsKept = false;
    world.getBroadphase()->aabbTest(lo, hi, occupants);
    return;
  }
  const bool inside = lo.x() >= kept.staticsLo.x() && lo.y() >= kept.staticsLo.y() && lo.z() >= kept.staticsLo.z() &&
                      hi.x() <= kept.staticsHi.x() && hi.y() <= kept.staticsHi.y() && hi.z() <= kept.staticsHi.z();
  if (!kept.staticsKept || kept.staticsGeneration != generation || kept.staticsBounds != boundsStamp || !inside) {
    const btVector3 slack(kept.slack, kept.slack, kept.slack);
    WideStatics wide(occupants.self, kept.statics.data());
    world.getBroadphase()->aabbTest(lo - slack, hi + slack, wide);
    kept.staticsKept = wide.usable;
    if (!wide.usable) {
      world.getBroadphase()->aabbTest(lo, hi, occupants);
      return;
    }
    kept.staticsGeneration = generation;
    kept.staticsBounds = boundsStamp;
    kept.staticsLo = lo - slack;
    kept.staticsHi = hi + slack;
    kept.staticsCount = wide.count;
  }
  // A static piece reaching the box reaches its leaf's volume too (the volume holds its bounds),
  // so its two boxes alone decide, as in BoxOccupants::process.
  for (int i = 0; i < kept.staticsCount; ++i) {
    const KeptStatic& k = kept.statics[i];
    if (TestAabbAgainstAabb2(lo, hi, k.reach[0], k.reach[1]) || TestAabbAgainstAabb2(lo, hi, k.reach[2], k.reach[3]))
      occupants.take(k.object);
  }
  for (int i = 0; i < moving.size(); ++i) {
    const btRigidBody* b = moving[i];
    if (b == occupants.self) continue;
    if (const btBroadphaseProxy* proxy = b->getBroadphaseHandle()) occupants.offer(proxy);
  }
}

void gatherGround(btDiscreteDynamicsWorld& world, std::uint64_t generation, std::uint64_t boundsStamp, const btCollisionObject& self,
                  const btVector3& from, const btVector3& to, float reach, GroundPatch& kept, GroundNear& near) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  lo -= btVector3(reach, reach, reach);
  hi += btVector3(reach, reach, reach);
  BoxOccupants occupants(&self, lo, hi);
  boxOccupants(world, generation, boundsStamp, kept, occupants);
  if (occupants.count != 1) return;
  const btCollisionObject* mesh = occupants.first;
  if (mesh->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
  auto* shape = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(mesh->getCollisionShape()));
  btQuantizedBvh* bvh = shape->getOptimizedBvh();
  if (!bvh || !bvh->isQuantized()) return;
  const btTransform& pose = mesh->getWorldTransform();
  btVector3 localLo, localHi;
  btTransformAabb(lo, hi, 0, pose.inverse(), localLo, localHi);

  bool inside = localLo.x() >= kept.localLo.x() && localLo.y() >= kept.localLo.y() && localLo.z() >= kept.localLo.z() &&
                localHi.x() <= kept.localHi.x() && localHi.y() <= kept.localHi.y() && localHi.z() <= kept.localHi.z();
  if (kept.mesh != mesh || kept.generation != generation || !(kept.pose == pose) || !inside) {
    kept.mesh = nullptr;
    if (kept.denseFor > 0) {
      --kept.denseFor;
    } else {
      const btVector3 slack(kept.slack, kept.slack, kept.slack);
      btVector3 wideLo, wideHi;
      btTransformAabb(lo - slack, hi + slack, 0, pose.inverse(), wideLo, wideHi);
      // The box quantized as the mesh's own walk quantizes it, and its triangles gathered in
      // one walk of the tree.
      unsigned short qlo[3], qhi[3];
      bvh->quantizeWithClamp(qlo, wideLo, 0);
      bvh->quantizeWithClamp(qhi, wideHi, 1);
      if (gatherLeaves(*shape->getMeshInterface(), *bvh, qlo, qhi, kept.patch)) {
        kept.mesh = mesh;
        kept.generation = generation;
        kept.pose = pose;
        kept.localLo = wideLo;
        kept.localHi = wideHi;
      } else {
        kept.denseFor = kDenseRetry;
      }
    }
    if (!kept.mesh) {
      // Too dense to keep: gather just this box, as a fresh walk does.
      kept.patch.count = 0;
      kept.patch.overflow = false;
      kept.patch.limit = kMostNearTriangles;
      shape->processAllTriangles(&kept.patch, localLo, localHi);
      if (kept.patch.overflow) return;
      for (int i = 0; i < kept.patch.count; ++i) near.picked[i] = static_cast<short>(i);
      near.count = kept.patch.count;
      near.patch = &kept.patch;
      near.mesh = mesh;
      near.lo = lo;
      near.hi = hi;
      return;
    }
  }
  unsigned short qlo[3], qhi[3];
  bvh->quantizeWithClamp(qlo, localLo, 0);
  bvh->quantizeWithClamp(qhi, localHi, 1);
  int count = 0;
  for (int i = 0; i < kept.patch.count; ++i) {
    const MeshPatch::Triangle& tri = kept.patch.triangles[i];
    if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, tri.qlo, tri.qhi)) continue;
    if (count == kMostNearTriangles) return;  // as many as that: the rays go through the world
    near.picked[count++] = static_cast<short>(i);
  }
  near.count = count;
  near.patch = &kept.patch;
  near.mesh = mesh;
  near.lo = lo;
  near.hi = hi;
}

struct SweptGround {
  const btCollisionObject* object = nullptr;  // nullptr: nothing hit
  float fraction = 1.0f;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// The wheel's sphere swept from `from` to `to` against the gathered triangles, when they cover
// the whole sweep (so the mesh is the only solid it can meet) and the mesh has no margin: the
// same stop, point and normal as Bullet's sweep of the world, without its per-triangle GJK.
// False when the sweep must go through the world; true with `out.object` null when it meets
// nothing.
bool sweepNear(const GroundNear& near, const btVector3& from, const btVector3& to, float radius, SweptGround& out) {
  if (!near.mesh || near.mesh->getCollisionShape()->getMargin() != 0) return false;
  const btVector3 r(radius, radius, radius);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (!near.covers(lo - r, hi + r)) return false;
  const btTransform& t = near.mesh->getWorldTransform();
  const btTransform toLocal = t.inverse();
  const btVector3 a = toLocal * from, b = toLocal * to;
  lo = a;
  hi = a;
  lo.setMin(b);
  hi.setMax(b);
  lo -= r;
  hi += r;
  // In the tree's order, keeping the first of equal stops, as Bullet's sweep does.
  SphereSweepHit best;
  bool any = false;
  for (int k = 0; k < near.count; ++k) {
    const auto& tri = near.patch->triangles[near.picked[k]];
    if (!TestAabbAgainstAabb2(lo, hi, tri.lo, tri.hi)) continue;
    SphereSweepHit h;
    if (!sweepSphereTriangle(a, b, radius, tri.v, h) || !(h.fraction < best.fraction)) continue;
    // A start already touching (pressed in, a rail beside the tyre) may overlap several
    // triangles, and which one Bullet's sweep reports then depends on its penetration solver:
    // those few go to it.
    if (h.fraction <= 0) return false;
    best = h;
    any = true;
  }
  out = SweptGround{};
  if (!any) return true;
  out = {near.mesh, best.fraction, t * best.point, t.getBasis() * best.normal};
  return true;
}

}  // namespace

// The wheel is a sphere of its radius moving down the suspension from one radius above full
// compression (so a wheel pushed past its travel still finds the ground) to full droop.
// Fast path: a ray under the centre gives the ground plane, and the sphere resting on that
// plane is exact while nothing else reaches into the wheel. A probe on the side the wheel is
// heading (`heading` > 0 forward, < 0 backward, 0 both sides) checks for a ramp start or a
// step; what lies behind only matters when the ground drops away under the centre (rolling
// off an edge, its lip still under the tyre), which shows as last step's contact standing
// out of the new plane. Otherwise (edges, steps, ramp starts, loops, a gap under the centre) the sphere
// is swept: against the wheel's triangles when they cover the sweep, through the world otherwise.
bool WorldImpl::findGround(const btCollisionObject& self, glm::vec3 mount, glm::vec3 up, glm::vec3 forward,
                           float radius, float travelMax, float heading, const glm::vec3* lastContact,
                           GroundPatch& patch, GroundContact& out) {
  const float lift = radius;
  const glm::vec3 top = mount + up * lift;
  GroundContact underCentre;  // the plane under the centre, if the sweep finds only an obstacle
  bool haveUnderCentre = false;
  GroundNear near;
  {
    btVector3 from = bt(top), to = bt(top - up * (lift + travelMax + radius));
    gatherGround(world, shapeGeneration, staticBoundsStamp, self, from, to, 1.2f * radius + 0.03f, patch, near);
    RayResult hit;
    bool exact = castWheelRay(world, near, from, to, &self, hit) && exactHit(*hit.object, from, to, hit.point, hit.normal);
    glm::vec3 n = exact ? glm::normalize(gl(hit.normal)) : glm::vec3(0.0f);
    if (glm::dot(n, up) < 0) n = -n;
    float facing = glm::dot(n, up);
    if (exact && facing >= kMinGroundNormalUp) {
      glm::vec3 p = gl(hit.point);
      float t = wheel_model::restingTravel(mount, p, n, facing, radius);
      glm::vec3 centre = mount - up * t;
      glm::vec3 along = forward - n * glm::dot(forward, n);
      bool dropped = !lastContact || glm::dot(*lastContact - p, n) > 0.01f;
      bool clear = !dropped;
      if (clear && glm::dot(along, along) > 1e-8f) {
        along = glm::normalize(along) * (0.7f * radius);
        for (float side : {1.0f, -1.0f}) {
          if (side * heading < 0) continue;
          glm::vec3 o = centre + along * side;
          btVector3 a = bt(o), b = bt(o - n * (radius + 0.02f));
          RayResult probe;
          if (!castWheelRay(world, near, a, b, &self, probe)) continue;
          btVector3 pp = probe.point, pn;
          if (!exactHit(*probe.object, a, b, pp, pn)) pp = probe.point;
          if ((pp - a).length() < radius - 2e-3f) clear = false;
        }
      }
      if (clear && t > travelMax) return false;
      if (t >= -lift && t <= travelMax) {
        out = {centre - n * radius, n, t, hit.object};
        if (clear) return true;
        underCentre = out;
        haveUnderCentre = true;
      } else if (t < -lift) {
        // Pressed in past the sweep's start (a hard landing, a loop's entry): the sweep then
        // starts touching and may meet the surface rising ahead first, which would leave the
        // wheel in the air for a step while the body sinks. The plane under the centre stays
        // the ground, at full overtravel as the sweep reports a start touching.
        underCentre = {centre - n * radius, n, -lift, hit.object};
        haveUnderCentre = true;
      }
    }
  }
  const float reach = travelMax + lift;
  btVector3 from = bt(top), to = bt(mount - up * travelMax);
  SweptGround swept;
  if (!sweepNear(near, from, to, radius, swept)) {
    wheelSphere.setUnscaledRadius(radius);
    WheelSweep sweep(from, to, &self);
    world.convexSweepTest(&wheelSphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), sweep);
    if (!sweep.hasHit()) return false;
    swept = {sweep.m_hitCollisionObject, sweep.m_closestHitFraction, sweep.m_hitPointWorld, sweep.m_hitNormalWorld};
  }
  if (!swept.object) return false;
  glm::vec3 n = glm::normalize(gl(swept.normal));
  if (glm::dot(n, up) < 0) n = -n;
  const float travel = swept.fraction * reach - lift;
  // A rail's top edge or a wall's corner beside the tyre is not ground: the plane under the
  // centre, if any, stays the ground.
  const bool obstacle = wheel_model::obstacleBeside(travel, gl(swept.point) - mount, up, radius);
  if (glm::dot(n, up) < kMinGroundNormalUp || obstacle) {
    if (!haveUnderCentre) return false;
    out = underCentre;
    return true;
  }
  out = {gl(swept.point), n, travel, swept.object};
  return true;
}

// One wheel's step, in stages: find ground, suspension, slip, friction (sideways, then the spin
// that sets the rolling force, then static grip and the friction ellipse), spin. The maths of
// each stage is in wheel_model; this strings them together with what the world knows.
void WorldImpl::stepWheel(WheelCollider& w, float dt) {
  bool bad = false;
  float motor = sanitise(w.motorTorque, bad);
  float brake = std::max(0.0f, sanitise(w.brakeTorque, bad));
  float steer = sanitise(w.steerAngle, bad);
  if (bad && !w.warnedNonFinite_) {
    w.warnedNonFinite_ = true;
    spdlog::warn("WheelCollider on \"{}\": non-finite torque or steer angle treated as 0", w.gameObject().path());
  }
  const float radius = std::max(w.radius, 0.01f);
  const float travelMax = std::max(w.suspensionDistance, 0.0f);
  const float inertia = 0.5f * std::max(w.mass, 0.01f) * radius * radius;
  wheel_model::SpinInput spin;
  spin.omega = std::isfinite(w.omega_) ? w.omega_ : 0.0f;
  spin.radius = radius;
  spin.inertia = inertia;
  spin.motorTorque = motor;
  spin.brakeTorque = brake;
  spin.dampingRate = std::max(w.wheelDampingRate, 0.0f);
  spin.dt = dt;
  spin.curve = &w.forwardFriction;

  auto airborne = [&] {
    w.grounded_ = false;
    w.anchored_ = false;
    w.hit_ = WheelHit{};
    w.compression_ = 0;
    w.travel_ = travelMax;
    spin.load = 0;
    w.omega_ = wheel_model::integrateSpin(spin).omega;
    w.spinAngle_ = wheel_model::advanceSpinAngle(w.spinAngle_, w.omega_, dt);
  };

  Rigidbody* r = w.body_;
  BodyProxy* b = r ? r->proxy_ : nullptr;
  if (!b || !b->rb) return airborne();
  btRigidBody& rb = *b->rb;

  // Find ground, from the wheel frame of the body's pose this step (it may have been moved
  // since the transforms).
  glm::vec3 relPos;
  glm::quat relRot;
  relativePose(w.gameObject(), r->gameObject(), relPos, relRot);
  glm::quat wheelRot = r->rotation_ * relRot;
  glm::vec3 up = rotatedUp(wheelRot);
  glm::vec3 mount = r->position_ + r->rotation_ * relPos;
  if (w.center != glm::vec3(0.0f)) mount += wheelRot * w.center;  // most wheels sit on their object
  // Unsteered (a rear wheel, a straight line), the turn is the identity: no sine and cosine.
  glm::vec3 fwd0 = steer == 0.0f
                       ? rotatedForward(wheelRot)
                       : wheelRot * (glm::angleAxis(glm::radians(steer), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
  // Which way the wheel is heading decides which side its ground probe looks (both when slow).
  glm::vec3 mountVelocity = gl(rb.getVelocityInLocalPoint(bt(mount) - rb.getCenterOfMassPosition()));
  float along = glm::dot(mountVelocity, fwd0);
  float heading = std::fabs(along) < 0.5f ? 0.0f : along;
  glm::vec3 lastContact = w.hit_.point;  // from the air: sweep all round
  GroundContact found;
  if (!w.groundPatch_) w.groundPatch_.reset(newGroundPatch());  // made when the wheel joins the world
  // The broadphase sizes its ray walk's stack on the first ray or sweep through the world;
  // wheels on their own triangles seldom make one, so the first query in steady riding would.
  if (auto& stacks = broadphase.m_rayTestStacks; stacks.size() > 0 && stacks[0].capacity() < btDbvt::DOUBLE_STACKSIZE)
    stacks[0].reserve(btDbvt::DOUBLE_STACKSIZE);
  w.groundPatch_->slack = std::clamp(glm::length(mountVelocity) * dt * kPatchSteps, kPatchSlack, kWidestPatchSlack);
  if (!findGround(rb, mount, up, fwd0, radius, travelMax, heading, w.grounded_ ? &lastContact : nullptr,
                  *w.groundPatch_, found))
    return airborne();
  const glm::vec3 point = found.point, normal = found.normal;
  const btCollisionObject* ground = found.object;

  // Contact velocity relative to the ground's material.
  btVector3 com = rb.getCenterOfMassPosition();
  btVector3 contact = bt(point);
  glm::vec3 v = gl(rb.getVelocityInLocalPoint(contact - com));
  const btRigidBody* groundBody = btRigidBody::upcast(ground);
  if (groundBody) v -= gl(groundBody->getVelocityInLocalPoint(contact - groundBody->getCenterOfMassPosition()));
  const bool dynamic = !r->isKinematic && rb.getInvMass() > 0;
  const float share = 1.0f / static_cast<float>(std::max(1, b->groundedWheels));
  // The body's effective mass against a push at the contact along `dir` (kg), worked out as
  // btRigidBody::computeImpulseDenominator does, the lever shared by the three directions.
  const btVector3 lever = contact - com;
  auto massAlong = [&](const btVector3& dir) {
    const float d = rb.getInvMass() + dir.dot((lever.cross(dir) * rb.getInvInertiaTensorWorld()).cross(lever));
    return d > 1e-9f ? 1.0f / d : 0.0f;
  };

  // Suspension.
  wheel_model::SuspensionInput susp;
  susp.spring = w.suspensionSpring.spring;
  susp.damper = w.suspensionSpring.damper;
  susp.targetPosition = w.suspensionSpring.targetPosition;
  susp.travelMax = travelMax;
  susp.compression = travelMax - found.travel;
  susp.compressionSpeed = -glm::dot(v, up);
  susp.capDamper = dynamic;
  susp.upMass = dynamic ? massAlong(bt(up)) * share : 0.0f;
  susp.dt = dt;
  const float load = wheel_model::suspensionLoad(susp);

  // Slip, in the contact frame: the steered wheel forward laid on the ground.
  const wheel_model::ContactSlip slip = wheel_model::contactSlip(fwd0, normal, -up, v);
  const glm::vec3 fwd = slip.forward, side = slip.sideways;

  // Friction. What would stop the contact's sliding in this step, gravity and queued forces
  // included, shared among the body's grounded wheels, limits both directions.
  glm::vec3 vPred(0.0f);
  float sideMass = 0, fwdMass = 0;
  if (dynamic) {
    vPred = v + dt * (gl(rb.getGravity()) + (gl(rb.getTotalForce()) + up * load) * rb.getInvMass());
    sideMass = massAlong(bt(side));
    fwdMass = massAlong(bt(fwd));
  }
  wheel_model::GripInput grip;
  grip.sideMax = wheel_model::peakForce(w.sidewaysFriction, load);
  grip.fwdMax = wheel_model::peakForce(w.forwardFriction, load);
  grip.lateralStop = -glm::dot(vPred, side) * sideMass / dt * share;
  grip.rollingStop = -glm::dot(vPred, fwd) * fwdMass / dt * share;
  grip.lateral = wheel_model::lateralForce(w.sidewaysFriction, slip.sidewaysSlip, load, grip.lateralStop);
  // Spin: the sideways force takes its share of the grip first; the rolling force is what the
  // spin model leaves on the ground.
  spin.vLong = slip.vLong;
  spin.load = load;
  spin.maxForce = wheel_model::rollingBudget(grip.fwdMax, grip.lateral, grip.sideMax);
  const wheel_model::SpinResult res = wheel_model::integrateSpin(spin);
  grip.rolling = wheel_model::rollingForce(res.force, grip.rollingStop, motor, brake, slip.vLong);
  grip.sideMass = sideMass;
  grip.fwdMass = fwdMass;
  grip.share = share;
  grip.dt = dt;
  grip.vLong = slip.vLong;
  grip.vLat = slip.vLat;
  grip.locked = res.locked;
  grip.brakeTorque = brake;
  grip.radius = radius;
  grip.mayAnchor = dynamic && (!groundBody || groundBody->isStaticObject());
  grip.point = point;
  grip.forward = fwd;
  grip.sideways = side;
  const wheel_model::TyreForces tyre = wheel_model::tyreForces(grip, w.anchored_, w.anchor_);

  glm::vec3 force = up * load + fwd * tyre.rolling + side * tyre.lateral;
  if (dynamic && finite(force)) {
    btVector3 at = bt(point + up * w.forceAppPointDistance) - com;
    rb.applyForce(bt(force), at);
    if (auto* other = const_cast<btRigidBody*>(groundBody); other && other->getInvMass() > 0) {
      other->applyForce(bt(-force), contact - other->getCenterOfMassPosition());
      other->activate();
    }
  }

  w.omega_ = res.omega;
  w.spinAngle_ = wheel_model::advanceSpinAngle(w.spinAngle_, w.omega_, dt);
  w.grounded_ = true;
  w.compression_ = susp.compression;
  w.travel_ = found.travel;
  w.hit_.point = point;
  w.hit_.normal = normal;
  w.hit_.forwardDir = fwd;
  w.hit_.sidewaysDir = side;
  w.hit_.force = load;
  w.hit_.forwardSlip = wheel_model::forwardSlip(w.omega_ * radius, slip.vLong);
  w.hit_.sidewaysSlip = slip.sidewaysSlip;
  w.hit_.collider = colliderOf(ground, -1);
  ++b->groundedNow;
}

}  // namespace sky::physics_detail
