// SPDX-License-Identifier: MIT
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sky {

Collider::~Collider() {
  if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::rebuild() {
  if (world_) world_->markDirty(*this);
}

void Collider::onEnable() {
  if (PhysicsWorld* w = physicsWorldOf(*this)) w->add(*this);
}

void Collider::onDisable() {
  if (world_) world_->remove(*this);
}

void Collider::reflect(Reflect<Collider>& r) {
  r.field("isTrigger", &Collider::isTrigger)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness);
}

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  r.inherit<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void SphereCollider::reflect(Reflect<SphereCollider>& r) {
  r.inherit<Collider>().field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  r.inherit<Collider>()
      .field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction)
      .range(0, 2);
}

void ConvexCollider::reflect(Reflect<ConvexCollider>& r) {
  r.inherit<Collider>().field("points", &ConvexCollider::points);
}

void MeshCollider::reflect(Reflect<MeshCollider>& r) {
  r.inherit<Collider>()
      .field("vertices", &MeshCollider::vertices)
      .field("indices", &MeshCollider::indices)
      .range(0, std::numeric_limits<int>::max())
      .field("mesh", &MeshCollider::mesh)
      .field("params", &MeshCollider::params);
}

}  // namespace sky
