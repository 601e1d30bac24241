// SPDX-License-Identifier: MIT
// Ray and sphere casts against the world, with layer masks and the trigger setting.
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace sky {

using namespace physics_detail;

// These three follow the collider that was hit, not its rigid body, which may sit on a parent
// object. Without a collider they give null.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Transform* RaycastHit::root() const { return collider ? collider->transform().root() : nullptr; }

namespace {

// The range is checked before the shift, since shifting by a negative or too large count is
// undefined. Layer 3 tests bit 8 of the mask, so a mask of 8 accepts it and a mask of 4 does not.
bool onLayer(const Collider& c, int mask) {
  int layer = c.gameObject().layer;
  return layer >= 0 && layer < kLayerCount && (mask & (1 << layer)) != 0;
}

// The user index is tested first because bodyOf and colliderOf rely on it to know what the user
// pointer holds. Triggers are the objects without contact response.
bool acceptsObject(const btCollisionObject* o, bool triggers, const BodyProxy* ignore) {
  if (!o || (o->getUserIndex() != kColliderObject && o->getUserIndex() != kBodyObject)) return false;
  if (!triggers && !o->hasContactResponse()) return false;
  return !ignore || bodyOf(o) != ignore;
}

// Nearest accepted hit. Layers are tested per collider, so one child of a compound body on
// an ignored layer does not hide the others.
struct RayQuery : btCollisionWorld::RayResultCallback {
  RayQuery(int mask, bool triggers, const BodyProxy* ignore) : mask(mask), triggers(triggers), ignore(ignore) {}
  // Replaces Bullet's own group and mask test, so the broadphase groups do not limit what a query
  // can hit. The layer cannot be judged yet: a compound's children may be on different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers, ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex; -1 means there is no
    // part to tell apart.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = colliderOf(r.m_collisionObject, child);
    // Returning the unchanged fraction rejects this hit without shortening the ray, so colliders
    // behind it can still be found.
    if (!c || !onLayer(*c, mask)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Bullet may report the normal in the object's frame; the rotation alone takes it to the
    // world, as a direction has no origin.
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    collider = c;
    return r.m_hitFraction;
  }
  int mask;
  bool triggers;
  const BodyProxy* ignore;
  btVector3 normal{0, 0, 0};
  Collider* collider = nullptr;
};

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  SweepQuery(int mask, bool triggers, const BodyProxy* ignore) : mask(mask), triggers(triggers), ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers, ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = colliderOf(r.m_hitCollisionObject, child);
    // A hit farther than the best so far is turned down along with the ignored layers, so the
    // stored collider, normal and point stay those of the nearest one.
    if (!c || !onLayer(*c, mask) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, Bullet gives this point in world space for convex sweeps, so it is not
    // transformed as the normal may be.
    point = r.m_hitPointLocal;
    collider = c;
    return r.m_hitFraction;
  }
  int mask;
  bool triggers;
  const BodyProxy* ignore;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  Collider* collider = nullptr;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, int layerMask,
                                                   const Rigidbody* ignoreBody) const {
  // The direction need not be unit length, but a near-zero one has no heading to divide out. An
  // infinite maxDistance also yields no hit, because the end point must be finite.
  float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || !std::isfinite(maxDistance) || !std::isfinite(radius) ||
      len < 1e-12f || maxDistance <= 0 || radius <= 0)
    return std::nullopt;
  impl_->refresh();
  glm::vec3 dir = direction / len;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), bt(origin));
  btTransform to(btQuaternion::getIdentity(), bt(origin + dir * maxDistance));
  // The ignored body's proxy is read after refresh, which may change the structure the proxies
  // belong to.
  SweepQuery q(layerMask, queriesHitTriggers, ignoreBody ? ignoreBody->proxy_ : nullptr);
  impl_->world.convexSweepTest(&sphere, from, to, q);
  if (!q.collider) return std::nullopt;
  RaycastHit hit;
  // How far the sphere's centre travels, not the distance to the contact point. A sphere of radius
  // 0.5 cast 10 m straight at a wall 4 m away stops at fraction 0.35, so distance is 3.5 while
  // point lies on the wall.
  hit.distance = q.m_closestHitFraction * maxDistance;
  hit.point = gl(q.point);
  // A normal too short to normalize would give NaN; the reverse of the cast direction stands in
  // for it.
  hit.normal = glm::length(gl(q.normal)) > 1e-6f ? glm::normalize(gl(q.normal)) : -dir;
  if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
  hit.collider = q.collider;
  hit.rigidbody = q.collider->attachedRigidbody();
  return hit;
}

// Takes the same inputs and gives the same empty result for bad ones as sphereCast, but the hit
// point is worked out from the distance: fraction 0.2 of a 50 m ray puts it 10 m from the origin.
std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                int layerMask, const Rigidbody* ignoreBody) const {
  float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || !std::isfinite(maxDistance) || len < 1e-12f || maxDistance <= 0)
    return std::nullopt;
  impl_->refresh();
  glm::vec3 dir = direction / len;
  btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
  RayQuery q(layerMask, queriesHitTriggers, ignoreBody ? ignoreBody->proxy_ : nullptr);
  impl_->world.rayTest(from, to, q);
  if (!q.collider) return std::nullopt;
  RaycastHit hit;
  hit.distance = q.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(gl(q.normal));
  // The normal is made to face back along the ray. A downward ray that meets a triangle whose
  // normal points down reports it as up.
  if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
  hit.collider = q.collider;
  hit.rigidbody = q.collider->attachedRigidbody();
  return hit;
}

}  // namespace sky
