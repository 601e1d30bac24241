// SPDX-License-Identifier: MIT
// The world's lifetime, registration of components and the structure pass:
// which Bullet object each collider lives in, compound shapes and mass.
#include "platform/physics/physics_world.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace sky {

using namespace physics_detail;

namespace physics_detail {

// The masks must agree in both directions, because Filter tests each side against the other. The
// dynamic and body-trigger groups take the default and accept all five, so the partner's mask
// decides. Two statics, two kinematics, or a static and a kinematic never pair.
int maskOf(int group) {
  constexpr int all = kStaticGroup | kDynamicGroup | kKinematicGroup | kStaticTriggerGroup | kBodyTriggerGroup;
  switch (group) {
    case kStaticGroup: return kDynamicGroup | kBodyTriggerGroup;
    case kKinematicGroup: return kDynamicGroup | kStaticTriggerGroup | kBodyTriggerGroup;
    case kStaticTriggerGroup: return kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
    default: return all;
  }
}

namespace {
// Group and mask test, and a body never meets its own triggers.
struct Filter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // One refusal is enough to drop the pair before Bullet looks for contacts.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return true;
    // Equal non-zero values mean the same body and are refused; 0 is exempt, so two objects that
    // both carry 0 can still meet.
    return a->getUserIndex2() == 0 || a->getUserIndex2() != b->getUserIndex2();
  }
};
}  // namespace

namespace {
// Contacts with a static mesh: use the face's normal at edges shared inside the mesh (see
// OwnedMeshShape). Either side of the pair may be the mesh; the other call returns at once.
bool adjustMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                     const btCollisionObjectWrapper* b, int partB, int indexB) {
  btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
  btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
  // The point is edited in place through cp; Bullet does not use the returned value.
  return false;
}
}  // namespace

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(&o) {
  // This callback is one global for the whole process, so each new world sets it again to the same
  // function.
  gContactAddedCallback = adjustMeshEdges;
  filter = std::make_unique<Filter>();
  // The pair cache keeps a bare pointer, so the filter has to live as long as the cache uses it;
  // the member owns it.
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  // Bullet now refreshes the bounds of active objects only. A static object that is moved needs
  // its bounds updated explicitly, or the broadphase keeps finding it at its old place.
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_numIterations = 10;
  triggerPairs.reserve(64);
  contactPairs.reserve(64);
  seen.reserve(256);
  scratch.reserve(256);
  events.reserve(16);
}

// Objects leave Bullet while their proxies still exist. Components can outlive the world, so their
// back pointers are cleared: a later ~Rigidbody sees a null world_ and does not call into freed
// memory.
WorldImpl::~WorldImpl() {
  for (auto& c : colliders) {
    if (c->object && c->placed) world.removeCollisionObject(c->object.get());
    c->collider->world_ = nullptr;
    c->collider->proxy_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->rb.get());
    b->body->world_ = nullptr;
    b->body->proxy_ = nullptr;
  }
  for (WheelCollider* w : wheels) {
    w->world_ = nullptr;
    w->body_ = nullptr;
  }
}

// Maps a Bullet object back to its component through the tag in its user index, which tells what
// the user pointer may be cast to. An object with neither tag, such as a raw one added through
// bulletWorld(), gives nullptr if its index matches neither.
Collider* colliderOf(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodyProxy*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // An index that names no child falls back to the first: with three children, -1 and 3 both
    // give child 0.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[childIndex]->collider;
  }
  return nullptr;
}

BodyProxy* bodyOf(const btCollisionObject* o) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kBodyObject) return static_cast<BodyProxy*>(o->getUserPointer());
  // A collider with a Bullet object of its own still answers with the body it belongs to, or
  // nullptr if it has none.
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer())->body;
  return nullptr;
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), impl_(std::make_unique<WorldImpl>(*this)) {}

// Defaulted here and not in the header, because unique_ptr can delete WorldImpl only where its
// full definition is known.
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const { return impl_->world; }

PhysicsWorld* physicsWorldOf(const Component& c) { return c.scene().system<PhysicsWorld>(); }

// ---- Registration ----

void PhysicsWorld::add(Collider& c) {
  // A collider that is already registered stays as it is, so a repeated call makes no second
  // proxy.
  if (c.world_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &c;
  c.world_ = this;
  // The vector owns the proxy through a unique_ptr, so this raw pointer stays valid when the
  // vector grows.
  c.proxy_ = p.get();
  impl_->colliders.push_back(std::move(p));
  impl_->structureDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
  if (c.world_ != this || !c.proxy_) return;
  ColliderProxy* p = c.proxy_;
  // Unlike adding, removal acts at once, since the component may be about to die. Bullet and the
  // pair lists let go of it first; the erase below frees the proxy and must come last.
  impl_->unplace(*p);
  impl_->forgetPairs(&c);
  c.world_ = nullptr;
  c.proxy_ = nullptr;
  std::erase_if(impl_->colliders, [p](const std::unique_ptr<ColliderProxy>& q) { return q.get() == p; });
}

void PhysicsWorld::markDirty(Collider& c) {
  if (!c.proxy_) return;
  c.proxy_->shapeDirty = true;
  // The collider's shape may be part of its body's compound, so the body is marked for a rebuild
  // too.
  if (c.proxy_->body) c.proxy_->body->dirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::add(Rigidbody& b) {
  if (b.world_) return;
  auto p = std::make_unique<BodyProxy>();
  p->body = &b;
  p->id = impl_->nextBodyId++;
  // Starting from the current pose makes transformMovedByCode() false until something really moves
  // the transform.
  worldPose(b.transform(), p->writtenPos, p->writtenRot);
  b.world_ = this;
  b.proxy_ = p.get();
  impl_->bodies.push_back(std::move(p));
  impl_->structureDirty = true;  // colliders below may now belong to this body
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (b.world_ != this || !b.proxy_) return;
  BodyProxy* p = b.proxy_;
  // Colliders are detached while the proxy they point to still exists; the structure pass then
  // sorts them again.
  for (auto& c : impl_->colliders)
    if (c->body == p) impl_->unplace(*c);
  // Bullet holds a bare pointer to the body, so it must leave the world before the erase below
  // frees it.
  if (p->inWorld) impl_->world.removeRigidBody(p->rb.get());
  for (WheelCollider* w : impl_->wheels)
    if (w->body_ == &b) w->body_ = nullptr;
  b.world_ = nullptr;
  b.proxy_ = nullptr;
  std::erase_if(impl_->bodies, [p](const std::unique_ptr<BodyProxy>& q) { return q.get() == p; });
  impl_->structureDirty = true;
}

void PhysicsWorld::add(WheelCollider& w) {
  if (w.world_) return;
  w.world_ = this;
  // The wheel has no body until the structure pass.
  w.body_ = nullptr;
  // The patch stays with the wheel after removal, so adding it again reuses the same one.
  if (!w.groundPatch_) w.groundPatch_.reset(physics_detail::newGroundPatch());
  impl_->wheels.push_back(&w);
  impl_->structureDirty = true;
}

void PhysicsWorld::remove(WheelCollider& w) {
  if (w.world_ != this) return;
  std::erase(impl_->wheels, &w);
  w.world_ = nullptr;
  w.body_ = nullptr;
}

}  // namespace sky
