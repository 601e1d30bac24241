// SPDX-License-Identifier: MIT
// Structure pass: which Bullet object each collider lives in, compound shapes
// around the centre of mass, and body settings that need Bullet calls.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace sky::physics_detail {

namespace {

// Most child shapes a body's compound tests one by one, without a bounds tree.
constexpr size_t kMostChildrenWithoutTree = 4;

// Counts the ancestors: 0 for a root, 2 for a grandchild. refresh() sorts bodies by it, so a
// parent body comes before the bodies beneath it.
int depthOf(const GameObject& g) {
  int d = 0;
  for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
  return d;
}

// Bullet multiplies the two sides' friction and restitution; square roots make that the
// geometric mean of the two values, close to the average players expect.
float combineRoot(float v) { return std::sqrt(std::max(v, 0.0f)); }

// Checks the indices the shape will be built from: the component's own arrays when `mesh` is
// empty, the built data otherwise. It stops at the first fault and describes it in `why`; an empty
// index list passes.
bool validMesh(const MeshCollider& m, const CollisionMesh& d, std::string& why) {
  const auto& idx = m.mesh.empty() ? m.indices : d.indices;
  size_t n = m.mesh.empty() ? m.vertices.size() : d.vertices.size();
  if (idx.size() % 3 != 0) return why = "index count " + std::to_string(idx.size()) + " is not a multiple of 3", false;
  for (size_t i = 0; i < idx.size(); ++i)
    if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= n)
      return why = "index " + std::to_string(i) + " (" + std::to_string(idx[i]) + ") is outside the " +
                   std::to_string(n) + " vertices", false;
  return true;
}

}  // namespace

// Wheels keep gathered triangles and static pieces only while this number equals the one they
// stored, so a change to a placed collider's shape has to pass through here.
void WorldImpl::bumpShapeGeneration() {
  // One count for every world, so a number never names two states, even across scenes.
  static std::uint64_t generations = 0;
  shapeGeneration = ++generations;
}

// Gives the pose of `g` in the axes of `frame` but in world units: scale is folded into the
// position and the frame's own scale is not divided out.
void relativePose(const GameObject& g, const GameObject& frame, glm::vec3& pos, glm::quat& rot) {
  if (&g == &frame) {
    pos = glm::vec3(0.0f);
    rot = glm::quat(1, 0, 0, 0);
    return;
  }
  // A direct child needs no world pose, so its result does not pick up rounding as the frame
  // moves; updateChildPoses() compares these values exactly. A child at local x = 1 under a frame
  // scaled by 2 gives x = 2.
  if (g.parent() == &frame) {
    pos = g.transform().localPosition() * frame.transform().lossyScale();
    rot = g.transform().localRotation();
    return;
  }
  glm::vec3 fp, gp;
  glm::quat fr, gr;
  worldPose(frame.transform(), fp, fr);
  worldPose(g.transform(), gp, gr);
  glm::quat inv = glm::inverse(fr);
  pos = inv * (gp - fp);
  rot = inv * gr;
}

// Composes the pose from local values, root first, with scale multiplied per axis and no shear.
// With a root at 0 scaled by 2, a child at x = 1 scaled by 3 lands at 2, and a grandchild at x = 1
// lands at 2 + 6 = 8.
void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot) {
  if (!t.parent()) {
    // A root's own pose, built the way the chain below builds it (same bits, zeros' signs
    // included) without walking it.
    pos = glm::vec3(0.0f) + t.localPosition();
    rot = glm::normalize(glm::quat(1, 0, 0, 0) * t.localRotation());
    return;
  }
  constexpr int kMaxDepth = 64;
  const Transform* chain[kMaxDepth];
  int n = 0;
  for (const Transform* c = &t; c; c = c->parent()) {
    // Tested before the write, so exactly 64 levels still fit; a 65th falls back to the
    // transform's own pose.
    if (n == kMaxDepth) {
      pos = t.position();
      rot = t.rotation();
      return;
    }
    chain[n++] = c;
  }
  pos = glm::vec3(0.0f);
  rot = glm::quat(1, 0, 0, 0);
  glm::vec3 scale(1.0f);
  for (int i = n - 1; i >= 0; --i) {
    const Transform& c = *chain[i];
    // The offset is in the parent's space, so it must use `rot` and `scale` before this level's
    // own values are folded in.
    pos += rot * (scale * c.localPosition());
    rot = glm::normalize(rot * c.localRotation());
    scale *= c.localScale();
  }
}

// Finds the nearest Rigidbody at or above the collider that is registered with this world. One
// without a proxy, or in another world, is passed over and the climb goes on; null means the
// collider belongs to no body.
BodyProxy* WorldImpl::ownerOf(const Collider& c) const {
  for (const GameObject* g = &c.gameObject(); g; g = g->parent())
    if (Rigidbody* r = g->getComponent<Rigidbody>())
      if (r->proxy_ && r->world_ == owner) return r->proxy_;
  return nullptr;
}

// Drops the remembered pairs with `c` on either side. `c` is only compared by address, and no exit
// event is raised here.
void WorldImpl::forgetPairs(const Collider* c) {
  auto involves = [c](const PairKey& k) { return k.a == c || k.b == c; };
  std::erase_if(triggerPairs, involves);
  std::erase_if(contactPairs, involves);
}

// Takes a collider out of Bullet but keeps its shape, so refresh() can place it again without a
// rebuild unless the shape is dirty.
void WorldImpl::unplace(ColliderProxy& p) {
  if (p.placed) {
    if (p.object) {
      world.removeCollisionObject(p.object.get());
    } else if (p.body && p.childIndex >= 0 && p.body->compound) {
      BodyProxy& b = *p.body;
      int i = p.childIndex;
      int last = static_cast<int>(b.children.size()) - 1;
      b.compound->removeChildShapeByIndex(i);  // moves the last child into slot i
      b.shapesKnown = false;
      // Mirrors Bullet's swap so that list position and child index stay equal. Removing slot 1 of
      // A, B, C, D leaves A, D, C, and D's index becomes 1; removing the last child leaves nothing
      // to renumber.
      std::swap(b.children[i], b.children[last]);
      b.children.pop_back();
      if (i < static_cast<int>(b.children.size())) b.children[i]->childIndex = i;
      // The remaining children have a different centre, inertia and mean friction, which
      // rebuildBody() works out afresh.
      b.dirty = true;
    }
  }
  p.placed = false;
  p.childIndex = -1;
  p.body = nullptr;
  structureDirty = true;
  bumpShapeGeneration();
}

// Replaces the collider's shape, so a placed collider must leave Bullet first, as refresh() sees
// to: Bullet objects hold plain pointers to their shapes. Returns false when there is no shape.
bool WorldImpl::buildShape(ColliderProxy& p, bool dynamicBody) {
  Collider& c = *p.collider;
  if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
    if (!m->mesh.empty()) {
      // Starts from an empty mesh so that no triangles of an earlier build remain.
      m->built_ = CollisionMesh{};
      if (!owner->meshSource || !owner->meshSource(m->mesh, m->params, m->built_)) {
        spdlog::error("MeshCollider on \"{}\": no mesh named \"{}\" to build; the collider stays empty",
                      c.gameObject().path(), m->mesh);
        p.shape.reset();
        return false;
      }
    }
    std::string why;
    // A bad index only logs an error here; the shape is still created below.
    if (!validMesh(*m, m->built_, why)) {
      spdlog::error("MeshCollider on \"{}\": {}; the bad triangles are skipped", c.gameObject().path(), why);
    }
  }
  p.shape.reset(c.createShape(c.transform().lossyScale(), dynamicBody));
  p.shapeDirty = false;
  bumpShapeGeneration();
  if (!p.shape) return false;
  return true;
}

// Gives a trigger, or a collider without a body, its own static object in the world. The shape
// must already exist.
void WorldImpl::placeOwn(ColliderProxy& p) {
  Collider& c = *p.collider;
  if (!p.object) p.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *p.object;
  o.setCollisionShape(p.shape.get());
  o.setUserPointer(&p);
  o.setUserIndex(kColliderObject);
  // The body's id lets a wheel skip objects of its own body; 0 marks an object that belongs to
  // none.
  o.setUserIndex2(p.body ? p.body->id : 0);
  // Friction 0.4 against 0.9 multiplies out to sqrt(0.36) = 0.6.
  o.setFriction(combineRoot(c.friction));
  o.setRestitution(combineRoot(c.bounciness));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (p.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o.setCollisionFlags(flags);
  o.setActivationState(DISABLE_DEACTIVATION);
  const Transform& t = c.transform();
  // Here the offset is relative to the collider's own object, not to a body as in rebuildBody().
  // `lastPos` and `lastRot` hold the object's pose, and the offset is added only for Bullet.
  p.localPos = c.shapeCenter() * t.lossyScale();
  p.localRot = glm::quat(1, 0, 0, 0);
  worldPose(t, p.lastPos, p.lastRot);
  o.setWorldTransform(bt(p.lastPos + p.lastRot * p.localPos, p.lastRot));
  int group = p.trigger ? (p.body ? kBodyTriggerGroup : kStaticTriggerGroup) : kStaticGroup;
  world.addCollisionObject(&o, group, maskOf(group));
  renewBounds(p);  // the step leaves these bounds alone
  p.placed = true;
  bumpShapeGeneration();
}

// Rebuilds the compound from the collider list, keeping the btRigidBody if there is one. Owners
// and shapes must be settled first; applySettings() puts the body back into the world at the end.
void WorldImpl::rebuildBody(BodyProxy& b) {
  Rigidbody& r = *b.body;
  if (b.inWorld) {
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }
  const GameObject& self = r.gameObject();
  b.depth = depthOf(self);
  b.children.clear();
  for (auto& c : colliders)
    if (c->body == &b && !c->trigger && c->shape) b.children.push_back(c.get());

  // Shape centre: child centres weighted by their bounding volume.
  glm::vec3 centre(0.0f);
  float weight = 0;
  for (ColliderProxy* c : b.children) {
    relativePose(c->collider->gameObject(), self, c->localPos, c->localRot);
    glm::vec3 scale = c->collider->transform().lossyScale();
    c->localPos += c->localRot * (c->collider->shapeCenter() * scale);
    btVector3 lo, hi;
    c->shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    // The floor lets a flat shape still count and keeps the total above zero. Children of volume 1
    // at x = 0 and volume 2 at x = 3 give a centre at x = 2.
    float w = std::max(e.x() * e.y() * e.z(), 1e-6f);
    centre += c->localPos * w;
    weight += w;
  }
  b.shapeCenter = weight > 0 ? centre / weight : glm::vec3(0.0f);
  // A centre of mass set explicitly survives the rebuild; otherwise it follows the shapes.
  if (!r.com_.explicitSet) r.com_.value = b.shapeCenter;
  glm::vec3 com = r.com_.value;

  // A tree over the child shapes only pays for itself with many of them: with a few, the
  // compound's collision tests each child's bounds directly.
  const bool childTree = b.children.size() > kMostChildrenWithoutTree;
  auto compound = std::make_unique<btCompoundShape>(childTree, static_cast<int>(b.children.size()));
  float friction = 0, bounce = 0;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy* c = b.children[i];
    // Bullet takes a body's origin as its centre of mass, so each child is shifted by minus `com`.
    compound->addChildShape(bt(c->localPos - com, c->localRot), c->shape.get());
    c->childIndex = static_cast<int>(i);
    c->placed = true;
    friction += c->collider->friction;
    bounce += c->collider->bounciness;
  }
  if (!b.children.empty()) {
    friction /= static_cast<float>(b.children.size());
    bounce /= static_cast<float>(b.children.size());
  } else {
    friction = 0.6f;
  }
  btVector3 inertia(0.1f, 0.1f, 0.1f);
  // Inertia is taken for a mass of 1 and scaled by the real mass in applySettings(), so a change
  // of mass needs no new shape: 0.1 at mass 20 becomes 2.
  if (!b.children.empty()) compound->calculateLocalInertia(1.0f, inertia);
  // The floor keeps the division 1 / inertia in applySettings() finite.
  b.unitInertia = glm::max(gl(inertia), glm::vec3(1e-4f));
  b.comApplied = com;

  // Bullet's origin sits at the centre of mass: an unrotated object at y = 1 with `com` at y = 0.5
  // gives an origin at y = 1.5.
  btTransform pose = bt(r.position_ + r.rotation_ * com, r.rotation_);
  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), inertia);
    b.rb = std::make_unique<btRigidBody>(info);
  } else {
    // The body must point at the new compound before the move below destroys the old one.
    b.rb->setCollisionShape(compound.get());
  }
  b.compound = std::move(compound);
  b.shapesKnown = false;
  btRigidBody& rb = *b.rb;
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.setUserPointer(&b);
  rb.setUserIndex(kBodyObject);
  rb.setUserIndex2(b.id);
  rb.setDamping(0, 0);  // drag is ours: 1/(1 + dt × drag) per step
  rb.setFlags(BT_DISABLE_WORLD_GRAVITY);
  rb.setFriction(combineRoot(friction));
  rb.setRestitution(combineRoot(bounce));
  // A fast body sweeps a sphere inside its smallest half extent along each step's move
  // (Bullet's own CCD skips compound shapes), so it cannot step through thin course pieces.
  btVector3 lo, hi;
  b.compound->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  // Half extents of 1, 0.5 and 2 give a radius of 0.4; a body without children gets 0.
  b.sweepRadius = b.children.empty() ? 0.0f : std::max(0.02f, 0.8f * std::min({ext.x(), ext.y(), ext.z()}));
  // Velocities go in before applySettings(), which clears them again for a body that is kinematic
  // or has just stopped being so.
  rb.setLinearVelocity(bt(r.velocity_));
  rb.setAngularVelocity(bt(r.angularVelocity_));
  applySettings(b, true);
  b.dirty = false;
}

// Brings mass, locks and kinematic state into Bullet, and returns early if none differs from what
// was last applied. `force` skips that test and also adds the body to the world again.
void WorldImpl::applySettings(BodyProxy& b, bool force) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  float mass = std::max(r.mass, 1e-4f);
  int locks = static_cast<int>(r.constraints);
  bool kinematic = r.isKinematic;
  if (!force && kinematic == b.kinematicApplied && mass == b.massApplied && locks == b.constraintsApplied) return;
  // A kinematic body with no colliders has nothing to simulate: it stays out of Bullet.
  bool idle = kinematic && b.children.empty();
  // Bullet takes the collision group when a body is added, so a change of kinematic state means
  // removing and adding it; a new mass or lock alone does not.
  bool regroup = force || kinematic != b.kinematicApplied || idle != b.idle;
  if (regroup && b.inWorld) {
    world.removeRigidBody(&rb);
    b.inWorld = false;
  }
  if (kinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    glm::vec3 inertia = b.unitInertia * mass;
    rb.setMassProps(mass, bt(inertia));
    // Rotation locks about the body's own axes: no inverse inertia there, so neither torques
    // nor contacts turn it about them (the world also projects the angular velocity each step).
    glm::vec3 inv = 1.0f / inertia;
    if (locks & static_cast<int>(RigidbodyConstraints::FreezeRotationX)) inv.x = 0;
    if (locks & static_cast<int>(RigidbodyConstraints::FreezeRotationY)) inv.y = 0;
    if (locks & static_cast<int>(RigidbodyConstraints::FreezeRotationZ)) inv.z = 0;
    // Must follow setMassProps(), which writes the inverse inertia itself and would undo the
    // locks.
    rb.setInvInertiaDiagLocal(bt(inv));
    rb.updateInertiaTensor();
    // Unlike the rotation locks, Bullet's linear factor works along the world axes.
    glm::vec3 linear(1.0f);
    if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionX)) linear.x = 0;
    if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionY)) linear.y = 0;
    if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionZ)) linear.z = 0;
    rb.setLinearFactor(bt(linear));
    bool wheeled = std::any_of(wheels.begin(), wheels.end(), [&](WheelCollider* w) { return w->body_ == &r; });
    // A body with wheels is never put to sleep. Without wheels, a change of mass or locks alone
    // leaves the activation state as it was.
    if (wheeled || b.kinematicApplied || force) rb.forceActivationState(wheeled ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // `kinematicApplied` still holds the previous state here, so this catches the switch to
    // dynamic; the body then starts from rest, in Bullet and in the component.
    if (b.kinematicApplied && !kinematic) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      r.velocity_ = r.angularVelocity_ = glm::vec3(0.0f);
    }
  }
  b.kinematicApplied = kinematic;
  b.massApplied = mass;
  b.constraintsApplied = locks;
  b.idle = idle;
  if (!b.inWorld && !idle) {
    int group = kinematic ? kKinematicGroup : kDynamicGroup;
    world.addRigidBody(&rb, group, maskOf(group));
    b.inWorld = true;
  }
  rb.setFlags(BT_DISABLE_WORLD_GRAVITY);
}

// Moves the centre of mass while the object stays where it is. Unrotated, with origin y = 1.5 and
// old centre 0.5, the object is at 1.0; a new centre of 0.2 puts the origin at 1.2.
void WorldImpl::shiftCenterOfMass(BodyProxy& b, glm::vec3 com) {
  btRigidBody& rb = *b.rb;
  btTransform t = rb.getWorldTransform();
  glm::quat q = gl(t.getRotation());
  glm::vec3 objectPos = gl(t.getOrigin()) - q * b.comApplied;
  for (size_t i = 0; i < b.children.size(); ++i)
    b.compound->updateChildTransform(static_cast<int>(i), bt(b.children[i]->localPos - com, b.children[i]->localRot), false);
  // The child updates above pass false to skip refitting the bounds, so they are refitted once
  // here.
  b.compound->recalculateLocalAabb();
  b.shapesKnown = false;
  btVector3 inertia(0.1f, 0.1f, 0.1f);
  if (!b.children.empty()) b.compound->calculateLocalInertia(1.0f, inertia);
  b.unitInertia = glm::max(gl(inertia), glm::vec3(1e-4f));
  t.setOrigin(bt(objectPos + q * com));
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  b.comApplied = com;
  // Mass is at least 1e-4, so -1 never matches and the unforced call below gets past its early
  // return while the body keeps its place in the world.
  b.massApplied = -1;  // inertia changed: reapply mass properties
  applySettings(b, false);
}

// Follows colliders on child objects that moved relative to the body. The centre of mass and
// inertia stay as they are; only child transforms and bounds change.
void WorldImpl::updateChildPoses(BodyProxy& b) {
  const GameObject& self = b.body->gameObject();
  bool changed = false;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy& c = *b.children[i];
    const GameObject& g = c.collider->gameObject();
    if (&g == &self) continue;
    glm::vec3 pos;
    glm::quat rot;
    relativePose(g, self, pos, rot);
    pos += rot * (c.collider->shapeCenter() * c.collider->transform().lossyScale());
    // An exact comparison, so a body whose parts stand still costs no compound update.
    if (pos == c.localPos && rot == c.localRot) continue;
    c.localPos = pos;
    c.localRot = rot;
    b.compound->updateChildTransform(static_cast<int>(i), bt(pos - b.comApplied, rot), false);
    changed = true;
  }
  if (changed) {
    b.compound->recalculateLocalAabb();
    b.shapesKnown = false;
  }
}

// Settles structure changes in a fixed order: owners, shapes and own objects, wheels, bodies, then
// sorting. Each stage reads what the earlier ones decided.
void WorldImpl::refresh() {
  if (!structureDirty) return;
  structureDirty = false;
  // Owners first: a collider whose owner or trigger flag changed leaves its old place.
  for (auto& c : colliders) {
    BodyProxy* body = ownerOf(*c->collider);
    bool trigger = c->collider->isTrigger;
    if (c->placed && (body != c->body || trigger != c->trigger || c->shapeDirty)) unplace(*c);
    if (!c->placed) {
      // Marks the new owner for a rebuild; unplace() has already marked the old one if the
      // collider was in its compound.
      if (c->body != body && body) body->dirty = true;
      c->body = body;
      c->trigger = trigger;
    }
  }
  for (auto& c : colliders) {
    if (c->placed) continue;
    bool dynamicBody = c->body && !c->trigger && !c->body->body->isKinematic;
    // A collider that only changed owner keeps its shape. One whose build failed has none, so it
    // is tried again at each later refresh that does any work.
    if (c->shapeDirty || !c->shape) buildShape(*c, dynamicBody);
    if (!c->shape) continue;
    if (c->trigger || !c->body) placeOwn(*c);
    else c->body->dirty = true;
  }
  // Wheels find their body as ownerOf() does for colliders. This comes before the rebuilds because
  // applySettings() reads `body_` to decide whether a body may sleep.
  for (WheelCollider* w : wheels) {
    BodyProxy* b = nullptr;
    for (const GameObject* g = &w->gameObject(); g && !b; g = g->parent())
      if (Rigidbody* r = g->getComponent<Rigidbody>())
        if (r->proxy_ && r->world_ == owner) b = r->proxy_;
    Rigidbody* r = b ? b->body : nullptr;
    if (w->body_ != r && b) b->dirty = true;  // activation changes with wheels
    w->body_ = r;
  }
  for (auto& b : bodies)
    if (b->dirty || !b->rb) rebuildBody(*b);
  // Sorted after the rebuilds, which set `depth`; bodies of equal depth keep their order.
  std::stable_sort(bodies.begin(), bodies.end(),
                   [](const std::unique_ptr<BodyProxy>& a, const std::unique_ptr<BodyProxy>& b) { return a->depth < b->depth; });
  // Cleared again because unplace() sets the flag during the first pass.
  structureDirty = false;
}

}  // namespace sky::physics_detail
