// SPDX-License-Identifier: MIT
// One physics step: settings and poses into Bullet, wheels, the Bullet step,
// poses and velocities back out.
#include <spdlog/spdlog.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace sky {

using namespace physics_detail;

namespace {


// Drops the angular velocity about locked own axes: the lock holds in the body's frame
// however the body is turned. The body's axes are its rotation's columns, so each lock takes
// off the speed along one axis: no inverse rotation (and its divisions) needed.
glm::vec3 lockAngular(glm::vec3 w, glm::quat q, int locks) {
  constexpr int rx = static_cast<int>(RigidbodyConstraints::FreezeRotationX);
  constexpr int ry = static_cast<int>(RigidbodyConstraints::FreezeRotationY);
  constexpr int rz = static_cast<int>(RigidbodyConstraints::FreezeRotationZ);
  if (!(locks & (rx | ry | rz))) return w;
  // glm's inverse divides the conjugate by |q|²: a rotation whose |q|² rounds to exactly 1
  // (nearly every step's) skips the four divisions for the same bits.
  const float n2 = glm::dot(q, q);
  glm::vec3 local = (n2 == 1.0f ? glm::conjugate(q) : glm::inverse(q)) * w;
  if (locks & rx) local.x = 0;
  if (locks & ry) local.y = 0;
  if (locks & rz) local.z = 0;
  return q * local;
}

glm::vec3 lockLinear(glm::vec3 v, int locks) {
  if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionX)) v.x = 0;
  if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionY)) v.y = 0;
  if (locks & static_cast<int>(RigidbodyConstraints::FreezePositionZ)) v.z = 0;
  return v;
}

// Nearest solid hit along a body's move, skipping the body itself and its triggers.
struct BodySweep : btCollisionWorld::ClosestConvexResultCallback {
  BodySweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestConvexResultCallback(from, to), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o && o != self && o->hasContactResponse() && o->getUserIndex2() != self->getUserIndex2();
  }
  const btCollisionObject* self;
};

// Whether anything solid reaches into the band a body sweeps through: the triangles of a mesh
// that all lie below the body's underside (a deck it rides over) cannot stop it, so the costly
// sweep of its shapes is only made near rails, walls and obstacles. The mesh's triangles around
// the band are kept per body (BandTriangles) while the band stays inside the box they came from.
struct SweptBand : btBroadphaseAabbCallback, btTriangleCallback {
  // Room gathered around the band (m), and steps' worth of the body's move gathered ahead of
  // it: the band moves 0.2-0.6 m a step at riding speed, so the kept triangles serve several
  // steps, while a box reaching ahead only (not to the sides or back) costs little more to
  // gather than the band's own.
  static constexpr float kGatherMargin = 0.5f;
  static constexpr float kGatherSteps = 6.0f;
  // Triangles kept per mesh; a denser patch is walked in the tree each step instead.
  static constexpr int kMaxKept = 32;
  // Slack on a kept triangle's bounds (m), at least the tree's own rounding of them outwards.
  static constexpr float kBoundsSlack = 0.01f;

  SweptBand(const btCollisionObject* self, btVector3 up, float floor, btVector3 move, BodyProxy& body,
            std::uint64_t generation)
      : self(self), up(up), floor(floor), move(move), body(body), generation(generation) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o == self || !o->hasContactResponse() || (o->getUserIndex2() != 0 && o->getUserIndex2() == self->getUserIndex2()))
      return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      reached = true;
      return false;
    }
    toWorld = o->getWorldTransform();
    btVector3 localLo, localHi;
    btTransformAabb(lo, hi, 0, toWorld.inverse(), localLo, localHi);
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(shape);
    BandTriangles& kept = keptFor(*o, *mesh, localLo, localHi);
    if (kept.dense) {
      mesh->processAllTriangles(this, localLo, localHi);
      return !reached;
    }
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    const btVector3 qLo = localLo - slack, qHi = localHi + slack;
    const btVector3* c = kept.corners.data();
    for (std::size_t i = 0, n = kept.corners.size(); i < n && !reached; i += 3) {
      btVector3 tLo = c[i], tHi = c[i];
      tLo.setMin(c[i + 1]);
      tLo.setMin(c[i + 2]);
      tHi.setMax(c[i + 1]);
      tHi.setMax(c[i + 2]);
      if (tLo.x() > qHi.x() || tHi.x() < qLo.x() || tLo.y() > qHi.y() || tHi.y() < qLo.y() || tLo.z() > qHi.z() ||
          tHi.z() < qLo.z())
        continue;
      processTriangle(const_cast<btVector3*>(c + i), 0, 0);
    }
    return !reached;
  }
  // The body's kept triangles of this mesh, gathered again when the band has left their box,
  // the mesh moved or any shape was rebuilt.
  BandTriangles& keptFor(const btCollisionObject& o, const btBvhTriangleMeshShape& mesh, const btVector3& localLo,
                         const btVector3& localHi) {
    BandTriangles* slot = nullptr;
    for (BandTriangles& k : body.band)
      if (k.mesh == &o) slot = &k;
    if (slot && slot->generation == generation && slot->pose == toWorld && slot->lo.x() <= localLo.x() &&
        slot->lo.y() <= localLo.y() && slot->lo.z() <= localLo.z() && slot->hi.x() >= localHi.x() &&
        slot->hi.y() >= localHi.y() && slot->hi.z() >= localHi.z())
      return *slot;
    if (!slot) {
      slot = &body.band[body.bandNext];
      body.bandNext = (body.bandNext + 1) % 2;
    }
    const btVector3 m(kGatherMargin, kGatherMargin, kGatherMargin);
    const btVector3 ahead = toWorld.getBasis().transpose() * (move * kGatherSteps);
    slot->mesh = &o;
    slot->generation = generation;
    slot->pose = toWorld;
    slot->lo = localLo - m;
    slot->hi = localHi + m;
    for (int a = 0; a < 3; ++a) (ahead[a] < 0 ? slot->lo : slot->hi)[a] += ahead[a];
    slot->dense = false;
    slot->corners.clear();
    gathering = slot;
    mesh.processAllTriangles(this, slot->lo, slot->hi);
    gathering = nullptr;
    if (slot->dense) slot->corners.clear();
    return *slot;
  }
  void processTriangle(btVector3* t, int, int) override {
    if (gathering) {
      if (gathering->dense) return;
      if (gathering->corners.size() >= 3 * static_cast<std::size_t>(kMaxKept)) {
        gathering->dense = true;
        return;
      }
      gathering->corners.push_back(t[0]);
      gathering->corners.push_back(t[1]);
      gathering->corners.push_back(t[2]);
      return;
    }
    for (int i = 0; i < 3 && !reached; ++i) reached = up.dot(toWorld * t[i]) > floor;
  }
  const btCollisionObject* self;
  btVector3 up;
  float floor;
  btVector3 move;  // the body's move this step (world, m)
  BodyProxy& body;
  std::uint64_t generation;
  BandTriangles* gathering = nullptr;
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
  btTransform toWorld;
  bool reached = false;
};

}  // namespace

namespace physics_detail {

void StepWorld::updateAabbs() {
  // Colliders of their own (static pieces and triggers) only move when syncObjects or
  // placeOwn sets their pose, and both renew their bounds then; bodies go Bullet's way.
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->getUserIndex() == kColliderObject) continue;
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
}

void StepWorld::predictUnconstraintMotion(btScalar dt) {
  // Bullet's pass, without its damping step for bodies that have none (ours: drag is applied
  // in syncBodyOut): scaling by pow(1 - 0, dt) = 1 changes nothing.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(dt);
    body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
  }
}

void StepWorld::createPredictiveContacts(btScalar dt) {
  // Bullet only makes predictive contacts for bodies given a CCD motion threshold; while none
  // has one, its pass would predict every body's move for nothing.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) return btDiscreteDynamicsWorld::createPredictiveContacts(dt);
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

// Broadphase bounds of a collider with an object of its own, as Bullet would set them (the
// contact margin around the shape), solid pieces with a margin more: a body riding over a
// crest of a course piece keeps its pair with it instead of the pair (and the compound's
// child algorithms, which allocate) being dropped and made again a moment later.
void WorldImpl::renewBounds(ColliderProxy& p) {
  btCollisionObject& o = *p.object;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const float m = gContactBreakingThreshold + (p.trigger ? 0.0f : kStaticBoundsWidening);
  world.getBroadphase()->setAabb(o.getBroadphaseHandle(), lo - btVector3(m, m, m), hi + btVector3(m, m, m), world.getDispatcher());
  if (!p.trigger) ++staticBoundsStamp;  // the wheels' kept lists of static pieces go stale
}

// Centre of the body's shapes (the middle of their bounds) in the world. The sweep starts
// there, not at the centre of mass: a centre of mass set near the bottom of the shapes would
// put the ray at ground level, where every ramp start stops the body dead. The bounds are the
// ones taken as the step began (the shapes do not change during it).
glm::vec3 WorldImpl::shapesCentre(const BodyProxy& b) const {
  return gl(b.rb->getWorldTransform() * ((b.shapesLo + b.shapesHi) * 0.5f));
}

// A body that moved about its own thickness in one step could have passed through a thin
// piece: follow its shapes' centre with a ray (lengthened by the sweep radius) and stop it at
// the surface; the next step's contact takes the speed off. Shorter moves overlap the piece
// for at least one step, and the contact catches them.
void WorldImpl::sweepFastBody(BodyProxy& b) {
  btRigidBody& rb = *b.rb;
  if (b.sweepRadius <= 0 || !b.compound) return;
  btVector3 from = bt(b.shapesBefore);
  btVector3 to = bt(shapesCentre(b));
  float travel = (to - from).length();
  if (travel < 2 * b.sweepRadius) return;
  btVector3 dir = (to - from) / travel;
  // The body's own convex shapes swept back along the step (turned as they end it), or a ball of
  // its thickness: a ray at the shapes' centre lets a fast bike's nose, or its lower half, pass
  // into a rail whose top is level with the centre, and the solver then throws it up and over.
  const btTransform& end = rb.getWorldTransform();
  const btVector3 back = from - to;
  {
    const btVector3& localLo = b.shapesLo;
    btVector3 lo, hi;
    b.compound->getAabb(end, lo, hi);
    const btVector3 up = end.getBasis().getColumn(1);
    const float underside = up.dot(end * btVector3(0, localLo.y(), 0)) + std::min(0.0f, up.dot(back));
    SweptBand band(&rb, up, underside - 0.02f, to - from, b, shapeGeneration);
    band.lo = lo;
    band.hi = hi;
    band.lo.setMin(lo + back);
    band.hi.setMax(hi + back);
    world.getBroadphase()->aabbTest(band.lo, band.hi, band);
    if (!band.reached) return;
  }
  BodySweep sweep(from, to, &rb);
  bool swept = false;
  for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
    const btCollisionShape* child = b.compound->getChildShape(i);
    if (!child->isConvex()) continue;
    btTransform childEnd = end * b.compound->getChildTransform(i);
    btTransform childStart(childEnd.getBasis(), childEnd.getOrigin() + back);
    world.convexSweepTest(static_cast<const btConvexShape*>(child), childStart, childEnd, sweep);
    swept = true;
  }
  if (!swept) {
    fastBodySphere.setUnscaledRadius(b.sweepRadius);
    world.convexSweepTest(&fastBodySphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), sweep);
  }
  if (!sweep.hasHit()) return;
  btVector3 n = sweep.m_hitNormalWorld;
  if (n.length2() < 1e-8f) return;
  n.normalize();
  if (n.dot(dir) > -0.05f) return;  // grazing or moving away: the solver has it
  float reached = std::max(0.0f, sweep.m_closestHitFraction * travel - 0.01f);
  btTransform t = rb.getWorldTransform();
  t.setOrigin(t.getOrigin() + (from + dir * reached - to));
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  // Stopped at what it met: the speed into it is gone, the speed along it stays (a glancing
  // blow deflects).
  btVector3 v = rb.getLinearVelocity();
  float into = v.dot(n);
  if (into < 0) rb.setLinearVelocity(v - n * into);
}

void WorldImpl::syncBodyIn(BodyProxy& b, float) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  applySettings(b, false);
  glm::vec3 com = r.com_.explicitSet ? r.com_.value : b.shapeCenter;
  r.com_.value = com;
  if (com != b.comApplied) shiftCenterOfMass(b, com);
  updateChildPoses(b);

  glm::vec3 tp;
  glm::quat tq;
  // A transform untouched since its pose was last read reads the same again.
  if (b.writtenAt != 0 && !r.transform().changedSince(b.writtenAt)) {
    tp = b.writtenPos;
    tq = b.writtenRot;
  } else {
    worldPose(r.transform(), tp, tq);
  }
  bool moved = tp != b.writtenPos || tq != b.writtenRot;
  glm::vec3 pos = moved ? tp : r.position_;
  glm::quat rot = moved ? tq : r.rotation_;
  bool hasMove = r.hasMovePosition_ || r.hasMoveRotation_;
  b.movedByBody = hasMove;
  if (r.hasMovePosition_) pos = r.movePosition_;
  if (r.hasMoveRotation_) rot = r.moveRotation_;
  r.hasMovePosition_ = r.hasMoveRotation_ = false;
  if (moved || hasMove) {
    btTransform pose = bt(pos + rot * com, rot);
    rb.setWorldTransform(pose);
    if (!r.isKinematic) {
      // Placed, not swept: no speed from the jump, and drawing starts again from here.
      rb.setInterpolationWorldTransform(pose);
      rb.activate();
      if (moved) {
        r.prevPosition_ = pos;
        r.prevRotation_ = rot;
      }
    }
    r.position_ = pos;
    r.rotation_ = rot;
    b.writtenPos = tp;
    b.writtenRot = tq;
    b.writtenAt = Transform::currentStamp();
  }
  int locks = static_cast<int>(r.constraints);
  if (!r.isKinematic) {
    r.angularVelocity_ = lockAngular(r.angularVelocity_, rot, locks);
    r.velocity_ = lockLinear(r.velocity_, locks);
    rb.setLinearVelocity(bt(r.velocity_));
    rb.setAngularVelocity(bt(r.angularVelocity_));
    if (r.pendingForce_ != glm::vec3(0.0f)) rb.applyCentralForce(bt(r.pendingForce_));
    if (r.pendingTorque_ != glm::vec3(0.0f)) rb.applyTorque(bt(r.pendingTorque_));
    rb.setGravity(r.useGravity ? bt(owner->gravity) : btVector3(0, 0, 0));
    if (r.wakeRequested_) rb.activate();
    if (r.sleepRequested_ && rb.getActivationState() != DISABLE_DEACTIVATION) {
      rb.setActivationState(ISLAND_SLEEPING);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  r.pendingForce_ = r.pendingTorque_ = glm::vec3(0.0f);
  r.wakeRequested_ = r.sleepRequested_ = false;
  b.velocityBefore = r.velocity_;
  if (b.compound) {
    // The shapes' own bounds only change with the compound: a child moved, added or removed,
    // or the centre of mass shifted (each clears shapesKnown).
    if (!b.shapesKnown) {
      b.compound->getAabb(btTransform::getIdentity(), b.shapesLo, b.shapesHi);
      b.shapesKnown = true;
    }
    b.shapesBefore = shapesCentre(b);
  }
}

void WorldImpl::syncObjects() {
  // Most colliders of a course never move: only those whose transform (or a parent's) changed
  // since the last look have their world pose rebuilt and compared.
  const std::uint64_t now = Transform::currentStamp();
  for (auto& c : colliders) {
    if (!c->placed || !c->object) continue;
    if (!c->collider->transform().changedSince(c->syncedAt)) continue;
    c->syncedAt = now;
    glm::vec3 p;
    glm::quat q;
    worldPose(c->collider->transform(), p, q);
    if (p == c->lastPos && q == c->lastRot) continue;
    c->lastPos = p;
    c->lastRot = q;
    c->object->setWorldTransform(bt(p + q * c->localPos, q));
    renewBounds(*c);
  }
}

void WorldImpl::syncBodyOut(BodyProxy& b, float dt) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  const btTransform& t = rb.getWorldTransform();
  glm::quat q = glm::normalize(gl(t.getRotation()));
  glm::vec3 w = gl(rb.getAngularVelocity());
  // The sweep may set the origin and the speed: both are read after it.
  if (!r.isKinematic) sweepFastBody(b);
  glm::vec3 p = gl(rb.getWorldTransform().getOrigin()) - q * b.comApplied;
  glm::vec3 v = gl(rb.getLinearVelocity());
  if (!r.isKinematic) {
    int locks = static_cast<int>(r.constraints);
    w = lockAngular(w, q, locks);
    v = lockLinear(v, locks);
    v *= 1.0f / (1.0f + dt * std::max(r.drag, 0.0f));
    w *= 1.0f / (1.0f + dt * std::max(r.angularDrag, 0.0f));
  }
  if (!finite(p) || !finite(q) || !finite(v) || !finite(w)) {
    // Keep the last good state rather than spreading NaN through the scene.
    r.finite(glm::vec3(NAN), "simulation result");
    p = r.position_;
    q = r.rotation_;
    v = w = glm::vec3(0.0f);
    rb.setWorldTransform(bt(p + q * b.comApplied, q));
  }
  rb.setLinearVelocity(bt(v));
  rb.setAngularVelocity(bt(w));
  r.prevPosition_ = b.stepped ? r.position_ : p;
  r.prevRotation_ = b.stepped ? r.rotation_ : q;
  r.position_ = p;
  r.rotation_ = q;
  r.velocity_ = v;
  r.angularVelocity_ = w;
  b.stepped = true;
}

void WorldImpl::writeBack() {
  // Parents first, so a child body's world pose is set against its parent's new pose;
  // then every body records what its transform reads now.
  for (auto& b : bodies)
    if (b->rb && !b->idle && !b->body->isKinematic)
      b->body->transform().setPositionAndRotation(b->body->position_, b->body->rotation_);
  for (auto& b : bodies) {
    if (!b->rb) continue;
    if (b->idle) continue;
    if (b->body->isKinematic && b->movedByBody)
      b->body->transform().setPositionAndRotation(b->body->position_, b->body->rotation_);
    worldPose(b->body->transform(), b->writtenPos, b->writtenRot);
    b->writtenAt = Transform::currentStamp();
  }
}

}  // namespace physics_detail

void PhysicsWorld::physicsStep(float dt) {
  WorldImpl& w = *impl_;
  w.refresh();
  if (gravity != w.gravityApplied) {
    w.world.setGravity(bt(gravity));
    w.gravityApplied = gravity;
  }
  for (auto& b : w.bodies)
    if (b->rb && !(b->idle && b->body->isKinematic)) w.syncBodyIn(*b, dt);
  w.syncObjects();
  for (auto& b : w.bodies) {
    b->groundedWheels = b->groundedNow;
    b->groundedNow = 0;
  }
  for (WheelCollider* wheel : w.wheels) w.stepWheel(*wheel, dt);
  w.world.stepSimulation(dt, 0);
  for (auto& b : w.bodies)
    if (b->rb && !b->idle) w.syncBodyOut(*b, dt);
  w.writeBack();
  w.collectContacts();
  ++steps_;
}

void PhysicsWorld::afterPhysicsStep() { impl_->dispatchEvents(); }

}  // namespace sky
