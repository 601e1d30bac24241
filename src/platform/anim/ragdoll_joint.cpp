// SPDX-License-Identifier: MIT
#include "platform/anim/ragdoll_joint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sky {
namespace {

constexpr float kTiny = 1e-6f;
constexpr int kPasses = 3;        // point-constraint passes per step

float inverseMass(const Rigidbody& r) { return r.isKinematic ? 0.0f : 1.0f / std::max(r.mass, 1e-4f); }

// Full extents of the body's first enabled collider in its object's frame (m); the physics
// world builds a body's inertia from the same box, so the estimate matches the simulation.
glm::vec3 shapeExtents(const Rigidbody& r) {
  for (const auto& c : r.gameObject().components()) {
    auto* col = dynamic_cast<const Collider*>(c.get());
    if (!col || !col->enabled()) continue;
    glm::vec3 s = r.transform().lossyScale();
    if (auto* b = dynamic_cast<const BoxCollider*>(col)) return b->size * s;
    if (auto* sp = dynamic_cast<const SphereCollider*>(col)) return glm::vec3(2.0f * sp->radius) * s;
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
      glm::vec3 e(2.0f * cap->radius);
      e[std::clamp(cap->direction, 0, 2)] = std::max(cap->height, 2.0f * cap->radius);
      return e * s;
    }
  }
  return glm::vec3(0.2f);
}

// World inverse inertia (1/(kg m²)) of a solid box of the body's shape extents; zero when kinematic.
glm::mat3 inverseInertia(const Rigidbody& r) {
  if (r.isKinematic) return glm::mat3(0.0f);
  glm::vec3 e = shapeExtents(r);
  float m = std::max(r.mass, 1e-4f);
  glm::vec3 inertia = m / 12.0f * glm::vec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y);
  glm::mat3 rot = glm::mat3_cast(r.rotation());
  glm::mat3 inv(0.0f);
  for (int i = 0; i < 3; ++i) inv[i][i] = 1.0f / std::max(inertia[i], 1e-6f);
  return rot * inv * glm::transpose(rot);
}

// Cross-product matrix: skew(a) * b == cross(a, b).
glm::mat3 skew(glm::vec3 a) { return glm::mat3(0, a.z, -a.y, -a.z, 0, a.x, a.y, -a.x, 0); }

// Splits `q` into a twist about unit `axis` and the swing that follows it (q = swing * twist).
void swingTwist(const glm::quat& q, glm::vec3 axis, glm::quat& swing, glm::quat& twist) {
  glm::vec3 v(q.x, q.y, q.z);
  glm::vec3 p = axis * glm::dot(v, axis);
  twist = glm::quat(q.w, p.x, p.y, p.z);
  float len = glm::length(twist);
  twist = len > kTiny ? twist / len : glm::quat(1, 0, 0, 0);
  swing = q * glm::inverse(twist);
}

// Signed angle (rad, -pi..pi) of a twist about unit `axis`.
float twistAngle(const glm::quat& twist, glm::vec3 axis) {
  float a = 2.0f * std::atan2(glm::dot(glm::vec3(twist.x, twist.y, twist.z), axis), twist.w);
  if (a > glm::pi<float>()) a -= glm::two_pi<float>();
  if (a < -glm::pi<float>()) a += glm::two_pi<float>();
  return a;
}

// Angle (rad, 0..pi) and unit axis of a rotation; the axis is (1, 0, 0) for no turn.
float angleAxisOf(const glm::quat& q, glm::vec3& axis) {
  glm::quat s = q.w < 0.0f ? -q : q;
  glm::vec3 v(s.x, s.y, s.z);
  float len = glm::length(v);
  axis = len > kTiny ? v / len : glm::vec3(1, 0, 0);
  return 2.0f * std::atan2(len, s.w);
}

}  // namespace

void RagdollJoint::Awake() {
  Rigidbody* b = getComponent<Rigidbody>();
  Rigidbody* a = connectedBody.get();
  if (!a || !b) return;
  // From the transforms: the bodies have not been through a step yet.
  const Transform& ta = a->transform();
  const Transform& tb = b->transform();
  anchorInA_ = glm::inverse(ta.rotation()) * (tb.position() - ta.position());
  restTurn_ = glm::inverse(ta.rotation()) * tb.rotation();
  captured_ = true;
}

float RagdollJoint::gap() const {
  Rigidbody* b = getComponent<Rigidbody>();
  Rigidbody* a = connectedBody.get();
  if (!a || !b || !captured_) return 0.0f;
  return glm::length(a->position() + a->rotation() * anchorInA_ - b->position());
}

glm::quat RagdollJoint::relativeTurn() const {
  Rigidbody* b = getComponent<Rigidbody>();
  Rigidbody* a = connectedBody.get();
  if (!a || !b) return glm::quat(1, 0, 0, 0);
  return glm::inverse(restTurn_) * glm::inverse(a->rotation()) * b->rotation();
}

void RagdollJoint::FixedUpdate() {
  Rigidbody* b = getComponent<Rigidbody>();
  Rigidbody* a = connectedBody.get();
  if (!a || !b || b->isKinematic || !captured_) return;
  const float dt = time().fixedDeltaTime;
  if (dt <= 0.0f) return;
  limitTurn(*a, *b, dt);
  // A few passes settle this joint against the velocities its neighbours just left.
  for (int i = 0; i < kPasses; ++i) holdAnchor(*a, *b, dt);
}

// Point constraint, one sequential impulse: J = K⁻¹ (stiffness × gap / dt − v_rel), with
// K = (wa + wb) 1 − [ra]× Ia⁻¹ [ra]× − [rb]× Ib⁻¹ [rb]× at the anchors.
void RagdollJoint::holdAnchor(Rigidbody& a, Rigidbody& b, float dt) const {
  const float wa = inverseMass(a), wb = inverseMass(b);
  if (wa + wb <= 0.0f) return;
  const glm::mat3 ia = inverseInertia(a), ib = inverseInertia(b);
  const glm::vec3 pa = a.position() + a.rotation() * anchorInA_;
  const glm::vec3 pb = b.position();
  const glm::vec3 ra = pa - a.worldCenterOfMass(), rb = pb - b.worldCenterOfMass();
  const glm::mat3 k = glm::mat3(wa + wb) - skew(ra) * ia * skew(ra) - skew(rb) * ib * skew(rb);
  const glm::vec3 relative = b.getPointVelocity(pb) - a.getPointVelocity(pa);
  const glm::vec3 impulse = glm::inverse(k) * ((pa - pb) * (stiffness / dt) - relative);
  b.setVelocity(b.velocity() + impulse * wb);
  b.setAngularVelocity(b.angularVelocity() + ib * glm::cross(rb, impulse));
  if (wa > 0.0f) {
    a.setVelocity(a.velocity() - impulse * wa);
    a.setAngularVelocity(a.angularVelocity() - ia * glm::cross(ra, impulse));
  }
}

// Angular impulse along each part of `delta` (rad/s of relative spin), weighted by inertia.
void RagdollJoint::spin(Rigidbody& a, Rigidbody& b, glm::vec3 delta) {
  const float size = glm::length(delta);
  if (size < kTiny) return;
  const glm::vec3 n = delta / size;
  const glm::mat3 ia = inverseInertia(a), ib = inverseInertia(b);
  const float k = glm::dot(n, (ia + ib) * n);
  if (k <= kTiny) return;
  const glm::vec3 impulse = n * (size / k);
  b.setAngularVelocity(b.angularVelocity() + ib * impulse);
  if (!a.isKinematic) a.setAngularVelocity(a.angularVelocity() - ia * impulse);
}

void RagdollJoint::limitTurn(Rigidbody& a, Rigidbody& b, float dt) const {
  const glm::quat frame = a.rotation() * restTurn_;  // world orientation of this bone's rest pose
  const glm::quat rel = glm::inverse(restTurn_) * glm::inverse(a.rotation()) * b.rotation();
  const float rate = stiffness / dt;
  auto relSpin = [&] { return b.angularVelocity() - a.angularVelocity(); };
  // Keeps the relative spin about world axis `w` at or below `limitRate` (rad/s).
  auto cap = [&](glm::vec3 w, float limitRate) {
    float now = glm::dot(relSpin(), w);
    if (now > limitRate) spin(a, b, w * (limitRate - now));
  };

  if (hinge) {
    glm::vec3 h = glm::normalize(hingeAxis);
    glm::quat swing, twist;
    swingTwist(rel, h, swing, twist);
    glm::vec3 h_world = frame * h;
    // Off the hinge: no relative spin there, and any drift turned back.
    glm::vec3 off = relSpin() - h_world * glm::dot(relSpin(), h_world);
    glm::vec3 axis;
    float drift = angleAxisOf(swing, axis);
    spin(a, b, -off - (frame * axis) * (drift * rate));
    float angle = twistAngle(twist, h);
    float lo = glm::radians(minAngle), hi = glm::radians(maxAngle);
    if (angle > hi) cap(h_world, -(angle - hi) * rate);
    if (angle < lo) cap(-h_world, -(lo - angle) * rate);
    return;
  }

  glm::vec3 t = glm::normalize(twistAxis);
  glm::quat swing, twist;
  swingTwist(rel, t, swing, twist);
  glm::vec3 axis;
  float swingAngle = angleAxisOf(swing, axis);
  float swingMax = glm::radians(swingLimit);
  // The swing is applied after the twist, so its axis lives in the rest frame.
  if (swingAngle > swingMax) cap(frame * axis, -(swingAngle - swingMax) * rate);
  float turn = twistAngle(twist, t);
  float twistMax = glm::radians(twistLimit);
  glm::vec3 tw = b.rotation() * t;
  if (turn > twistMax) cap(tw, -(turn - twistMax) * rate);
  if (turn < -twistMax) cap(-tw, -(-twistMax - turn) * rate);
}

void RagdollJoint::reflect(Reflect<RagdollJoint>& r) {
  SKY_FIELD(r, connectedBody);
  SKY_FIELD(r, twistAxis);
  SKY_FIELD(r, swingLimit);
  SKY_FIELD(r, twistLimit);
  SKY_FIELD(r, hinge);
  SKY_FIELD(r, hingeAxis);
  SKY_FIELD(r, minAngle);
  SKY_FIELD(r, maxAngle);
  SKY_FIELD(r, stiffness);
}

}  // namespace sky
