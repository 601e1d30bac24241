// SPDX-License-Identifier: MIT
#include "platform/physics/wheel_collider.h"

#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sky {

// The spin, contact and anchor state is left out of the list and so takes its in-class defaults,
// including a null world_. A new setting must be added here and in reflect(), or copies silently
// lose it.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o), mass(o.mass), radius(o.radius), wheelDampingRate(o.wheelDampingRate),
      suspensionDistance(o.suspensionDistance), forceAppPointDistance(o.forceAppPointDistance), center(o.center),
      suspensionSpring(o.suspensionSpring), forwardFriction(o.forwardFriction), sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque), brakeTorque(o.brakeTorque), steerAngle(o.steerAngle) {}

WheelCollider::~WheelCollider() {
  if (world_) world_->remove(*this);
}

void WheelCollider::reflect(Reflect<WheelCollider>& r) {
  SKY_FIELD(r, mass);
  SKY_FIELD(r, radius);
  SKY_FIELD(r, wheelDampingRate);
  SKY_FIELD(r, suspensionDistance);
  SKY_FIELD(r, forceAppPointDistance);
  SKY_FIELD(r, center);
  SKY_FIELD(r, suspensionSpring);
  SKY_FIELD(r, forwardFriction);
  SKY_FIELD(r, sidewaysFriction);
  SKY_FIELD(r, motorTorque);
  SKY_FIELD(r, brakeTorque);
  SKY_FIELD(r, steerAngle);
}

void WheelCollider::onEnable() {
  if (PhysicsWorld* w = physicsWorldOf(*this)) w->add(*this);
}

void WheelCollider::onDisable() {
  if (world_) world_->remove(*this);
  // With the contact cleared, compression() reads 0 and getWorldPose() draws the wheel at full
  // droop; omega_ and spinAngle_ are not touched here.
  grounded_ = false;
  hit_ = WheelHit{};
}

// One turn is 2π rad, so 10 rad/s gives about 95.5 rpm.
float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * glm::pi<float>()); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  hit = grounded_ ? hit_ : WheelHit{};
  return grounded_;
}

Rigidbody* WheelCollider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = transform();
  glm::quat q = t.rotation();
  glm::vec3 up = q * glm::vec3(0, 1, 0);
  // travel_ goes negative when the ground pushes the wheel past full compression: -0.05 is clamped
  // to 0, drawing it at `center`.
  float travel = grounded_ ? glm::clamp(travel_, 0.0f, suspensionDistance) : suspensionDistance;
  position = t.transformPoint(center) - up * travel;
  glm::quat steer = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0));
  glm::quat spin = glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
  // Applied right to left: roll about the axle, steer, then the object's rotation. With spin
  // before steer, the steering axis would roll with the wheel.
  rotation = q * steer * spin;
}

}  // namespace sky
