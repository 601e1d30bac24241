// SPDX-License-Identifier: MIT
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sky {

Collider::~Collider() {
  // Covers a collider destroyed while still registered, so that the world is told before the
  // object is gone.
  if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::rebuild() {
  // Does nothing outside a world: there the fields are simply read when the shape is next built.
  if (world_) world_->markDirty(*this);
}

void Collider::onEnable() {
  // Without a world the collider stays unregistered, and the null checks on `world_` turn later
  // calls into no-ops.
  if (PhysicsWorld* w = physicsWorldOf(*this)) w->add(*this);
}

void Collider::onDisable() {
  // Uses the stored world instead of looking it up again, so the collider leaves the one it
  // joined.
  if (world_) world_->remove(*this);
}

void Collider::reflect(Reflect<Collider>& r) {
  SKY_FIELD(r, isTrigger);
  SKY_FIELD(r, friction);
  SKY_FIELD(r, bounciness);
}

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  r.inherit<Collider>();
  SKY_FIELD(r, center);
  SKY_FIELD(r, size);
}

void SphereCollider::reflect(Reflect<SphereCollider>& r) {
  r.inherit<Collider>();
  SKY_FIELD(r, center);
  SKY_FIELD(r, radius);
}

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  r.inherit<Collider>();
  SKY_FIELD(r, center);
  SKY_FIELD(r, radius);
  SKY_FIELD(r, height);
  SKY_FIELD(r, direction).range(0, 2);
}

void ConvexCollider::reflect(Reflect<ConvexCollider>& r) {
  r.inherit<Collider>();
  SKY_FIELD(r, points);
}

void MeshCollider::reflect(Reflect<MeshCollider>& r) {
  r.inherit<Collider>();
  SKY_FIELD(r, vertices);
  // Indices count from 0; the upper bound is only the int limit and does not depend on the number
  // of vertices.
  SKY_FIELD(r, indices).range(0, std::numeric_limits<int>::max());
  SKY_FIELD(r, mesh);
  // `built_` is not listed, as its triangles are derived from `mesh` and `params`.
  SKY_FIELD(r, params);
}

}  // namespace sky
