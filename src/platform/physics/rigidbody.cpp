// SPDX-License-Identifier: MIT
#include "platform/physics/rigidbody.h"

#include <spdlog/spdlog.h>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace sky {

using physics_detail::bt;
using physics_detail::gl;

/// "centerOfMass" in content: setting it makes the centre explicit.
template <>
struct FieldCodec<Rigidbody::CenterOfMass> {
  // A failed read returns before the flag is set, so bad content does not turn the centre into an
  // explicit one.
  static bool read(const ContentValue& j, Rigidbody::CenterOfMass& v, LoadContext& ctx) {
    if (!FieldCodec<glm::vec3>::read(j, v.value, ctx)) return false;
    v.explicitSet = true;
    return true;
  }
};

// Members not listed keep their in-class defaults: no world, no proxy, zero velocity, no pending
// forces. The copy joins a world through its own onEnable.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
      isKinematic(o.isKinematic), interpolate(o.interpolate), constraints(o.constraints), com_(o.com_) {}

Rigidbody::~Rigidbody() {
  // world_ is already null if onDisable ran or the world was destroyed first.
  if (world_) world_->remove(*this);
}

void Rigidbody::reflect(Reflect<Rigidbody>& r) {
  SKY_FIELD(r, mass);
  SKY_FIELD(r, drag);
  SKY_FIELD(r, angularDrag);
  SKY_FIELD(r, useGravity);
  SKY_FIELD(r, isKinematic);
  SKY_FIELD(r, interpolate);
  SKY_FIELD(r, constraints);
  r.field("centerOfMass", &Rigidbody::com_);
}

void Rigidbody::onEnable() {
  // Both poses start equal, so drawing does not blend from where the body was before it was
  // disabled.
  position_ = prevPosition_ = transform().position();
  rotation_ = prevRotation_ = transform().rotation();
  if (PhysicsWorld* w = physicsWorldOf(*this)) w->add(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->remove(*this);
}

bool Rigidbody::finite(glm::vec3 v, const char* what) {
  if (physics_detail::finite(v)) return true;
  // One flag covers each kind of input: after a bad force has been logged, a bad velocity is
  // dropped silently.
  if (!warnedNonFinite_) {
    warnedNonFinite_ = true;
    spdlog::warn("Rigidbody on \"{}\": non-finite {} dropped", gameObject().path(), what);
  }
  return false;
}

bool Rigidbody::transformMovedByCode() const {
  if (!proxy_) return false;
  glm::vec3 p;
  glm::quat q;
  physics_detail::worldPose(transform(), p, q);
  // The comparison is exact, so even a tiny write to the transform counts as a move.
  return p != proxy_->writtenPos || q != proxy_->writtenRot;
}

glm::vec3 Rigidbody::position() const { return transformMovedByCode() ? transform().position() : position_; }

glm::quat Rigidbody::rotation() const { return transformMovedByCode() ? transform().rotation() : rotation_; }

// Without a Bullet body the new values live in the members alone. activate() is needed because
// Bullet does not move a sleeping body, whatever its velocity.
static void pushVelocity(physics_detail::BodyProxy* p, glm::vec3 v, glm::vec3 w) {
  if (!p || !p->rb) return;
  p->rb->setLinearVelocity(bt(v));
  p->rb->setAngularVelocity(bt(w));
  p->rb->activate();
}

void Rigidbody::setVelocity(glm::vec3 v) {
  if (!finite(v, "velocity")) return;
  velocity_ = v;
  pushVelocity(proxy_, velocity_, angularVelocity_);
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
  if (!finite(w, "angular velocity")) return;
  angularVelocity_ = w;
  pushVelocity(proxy_, velocity_, angularVelocity_);
}

void Rigidbody::movePosition(glm::vec3 p) {
  if (!finite(p, "position")) return;
  // Stored until the next step; a second call before then replaces the first.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::moveRotation(glm::quat q) {
  // A quaternion of almost no length has no direction to normalise, so it is refused like NaN.
  if (!physics_detail::finite(q) || glm::length(q) < 1e-6f) {
    // Called for its one-time warning; the NaN vector makes the check fail and the result is
    // ignored.
    finite(glm::vec3(NAN), "rotation");
    return;
  }
  moveRotation_ = glm::normalize(q);
  hasMoveRotation_ = true;
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
  if (!finite(force, "force") || isKinematic) return;
  // The floor keeps the divisions below finite when mass is zero or negative.
  float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Multiplying by the mass cancels the later division: 3 m/s² on a 2 kg body is stored as 6 N.
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    // Impulse and VelocityChange show in velocity() at once: an impulse of 10 on 2 kg adds 5 m/s.
    case ForceMode::Impulse: velocity_ += force / m; pushVelocity(proxy_, velocity_, angularVelocity_); break;
    case ForceMode::VelocityChange: velocity_ += force; pushVelocity(proxy_, velocity_, angularVelocity_); break;
  }
  wakeRequested_ = true;
}

void Rigidbody::addRelativeForce(glm::vec3 force, ForceMode mode) { addForce(rotation() * force, mode); }

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
  // Both inputs are tested first, so a bad point cannot leave the force applied without its
  // torque.
  if (!finite(force, "force") || !finite(worldPoint, "force position")) return;
  addForce(force, mode);
  // 10 N along z, 2 m along x from the centre, gives a torque of (0, -20, 0).
  addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
  if (!finite(torque, "torque") || isKinematic) return;
  glm::vec3 t = torque;
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Mass ignored: scale by the inertia so the result is the asked angular change.
    glm::quat q = rotation();
    glm::vec3 local = glm::inverse(q) * torque;
    // Inertia is per local axis, hence the turn into the body's frame and back. At 0.1 per kg and
    // 2 kg it is 0.2, so asking for 5 rad/s² takes a torque of 1.
    glm::vec3 inertia = (proxy_ ? proxy_->unitInertia : glm::vec3(0.1f)) * std::max(mass, 1e-4f);
    t = q * (local * inertia);
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    pendingTorque_ += t;
  } else if (proxy_ && proxy_->rb) {
    proxy_->rb->applyTorqueImpulse(bt(t));
    proxy_->rb->activate();
    // Bullet applies its own inertia, so the result is read back to keep angularVelocity() in step
    // with it.
    angularVelocity_ = gl(proxy_->rb->getAngularVelocity());
  } else {
    glm::quat q = rotation();
    // With no Bullet body yet, inertia is taken as 0.1 per kg: an impulse of 1 on 2 kg adds 1 /
    // 0.2 = 5 rad/s.
    glm::vec3 inertia = glm::vec3(0.1f) * std::max(mass, 1e-4f);
    angularVelocity_ += q * ((glm::inverse(q) * t) / inertia);
  }
  wakeRequested_ = true;
}

void Rigidbody::addRelativeTorque(glm::vec3 torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

glm::vec3 Rigidbody::getPointVelocity(glm::vec3 worldPoint) const {
  // Turning at 2 rad/s about y, a point 3 m along x from the centre gains (0, 0, -6) m/s.
  return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::centerOfMass() const { return com_.value; }

glm::vec3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * com_.value; }

void Rigidbody::setCenterOfMass(glm::vec3 local) {
  if (!finite(local, "centre of mass")) return;
  com_.value = local;
  com_.explicitSet = true;
}

void Rigidbody::resetCenterOfMass() {
  com_.explicitSet = false;
  // Without a proxy there is no shape centre to copy, so the old value stays in place.
  if (proxy_) com_.value = proxy_->shapeCenter;
}

void Rigidbody::sleep() {
  // sleep() and wakeUp() cancel each other, so the later call wins. Both just leave a request, and
  // isSleeping() does not change at once.
  sleepRequested_ = true;
  wakeRequested_ = false;
}

void Rigidbody::wakeUp() {
  wakeRequested_ = true;
  sleepRequested_ = false;
}

bool Rigidbody::isSleeping() const {
  return proxy_ && proxy_->rb && proxy_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::interpolatedPose(float alpha, glm::vec3& p, glm::quat& q) const {
  // After a teleport the stored poses are stale, and blending them would draw the body away from
  // its transform.
  if (!interpolate || !proxy_ || !proxy_->stepped || transformMovedByCode()) {
    p = position();
    q = rotation();
    return;
  }
  // Clamping stops extrapolation: an alpha of 1.3 draws the last step's pose.
  float a = std::clamp(alpha, 0.0f, 1.0f);
  p = glm::mix(prevPosition_, position_, a);
  q = glm::slerp(prevRotation_, rotation_, a);
}

}  // namespace sky
