// SPDX-License-Identifier: MIT
#include "bike/LoopGuide.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeControl.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace bike {

namespace {
constexpr double kRescanEvery = 1.0;  // s between looks for loop pieces while none is known
constexpr float kLostLine = 3.5f;     // m off the centre line at which the loop is let go
constexpr float kOnLine = 3.0f;       // m: nearer than this, a grounded bike's progress is taken
constexpr float kEntryReach = 5.0f;   // m: beyond every corner of LoopPath::entering's box (4.2 m)
}  // namespace

void LoopGuide::scan() {
  loops_.clear();
  for (sky::MeshCollider* c : engine().findObjectsOfType<sky::MeshCollider>()) {
    if (c->mesh != "loop" || c->params.empty() || !c->gameObject().activeInHierarchy()) continue;
    const float radius = c->params[0], shift = c->params.size() > 2 ? c->params[2] : 6.0f;
    loops_.push_back({sky::Ref<sky::GameObject>(&c->gameObject()), sky::LoopPath(radius, shift)});
  }
}

bool LoopGuide::enter(glm::vec3 wheels, glm::vec3 forward) {
  for (size_t i = 0; i < loops_.size(); ++i) {
    const sky::GameObject* piece = loops_[i].piece.get();
    if (!piece) continue;
    const sky::Transform& t = piece->transform();
    // The entry box lies within kEntryReach of the piece's origin: a piece farther off is not
    // turned into its own frame (the common case, every step away from the loops).
    const glm::vec3 off = wheels - t.position();
    if (glm::dot(off, off) > kEntryReach * kEntryReach) continue;
    const glm::vec3 local = glm::inverse(t.rotation()) * off;
    if (sky::LoopPath::entering(local, glm::dot(forward, t.forward()))) {
      on_ = static_cast<int>(i);
      progress_ = 0.0f;
      offDeck_ = 0.0f;
      return true;
    }
  }
  return false;
}

void LoopGuide::FixedUpdate() {
  BikeControl* control = BikeControl::controllerOn(gameObject(), control_);
  sky::Rigidbody* body = control ? control->myRigidbody.get() : nullptr;
  if (!body) return;
  const double now = time().timeSinceLevelLoad;
  const bool stale = std::any_of(loops_.begin(), loops_.end(), [](const Loop& l) { return !l.piece; });
  if ((loops_.empty() || stale) && now - scannedAt_ > kRescanEvery) {
    scannedAt_ = now;
    on_ = -1;
    scan();
  }
  if (loops_.empty() || control->crash) {
    on_ = -1;
    return;
  }
  bool grounded = false;
  for (auto& w : control->wheels)
    if (sky::WheelCollider* c = w.collider.get(); c && c->isGrounded()) grounded = true;
  const sky::Transform& t = transform();
  const glm::vec3 wheels = t.position() - t.up() * rideHeight;
  if (on_ < 0 && !(grounded && enter(wheels, t.forward()))) return;
  const Loop& l = loops_[static_cast<size_t>(on_)];
  const sky::GameObject* piece = l.piece.get();
  if (!piece) {
    on_ = -1;
    return;
  }
  const glm::quat rot = piece->transform().rotation();
  const glm::vec3 origin = piece->transform().position();
  const glm::vec3 local = glm::inverse(rot) * (wheels - origin);
  const sky::LoopPath::Nearest near = l.path.nearestAround(local, progress_);
  const float best = near.distance, at = near.u;
  offDeck_ = grounded ? 0.0f : offDeck_ + static_cast<float>(time().deltaTime);
  if (best > kLostLine || offDeck_ > offDeckTime) {
    on_ = -1;
    return;
  }
  if (best < kOnLine && grounded) progress_ = at;
  if (progress_ > 0.99f) {
    on_ = -1;
    return;
  }
  const float speed = glm::length(body->velocity());
  if (!grounded || speed < minSpeed) return;
  // Pure pursuit in the deck's plane: the turn rate that brings the bike onto the point ahead.
  const glm::vec3 normal = rot * l.path.at(progress_).up;
  // Past the exit the line goes on straight ahead (the aim would otherwise close in on the
  // exit and swing about as the bike reaches it).
  const float length = l.path.length();
  const float ahead = progress_ * length + aimAhead;
  const glm::vec3 onPath = ahead <= length ? l.path.at(ahead / length).position
                                           : l.path.exit() + glm::vec3(0, 0, ahead - length);
  glm::vec3 to = origin + rot * onPath - wheels;
  to -= normal * glm::dot(to, normal);
  glm::vec3 heading = t.forward() - normal * glm::dot(t.forward(), normal);
  const float reach = glm::length(to);
  if (reach < 1e-3f || glm::length(heading) < 1e-3f) return;
  heading = glm::normalize(heading);
  const float angle = std::atan2(glm::dot(glm::cross(heading, to), normal), glm::dot(heading, to));
  const float turnRate = 2.0f * std::sin(angle) * speed / reach;  // rad/s about the deck's normal
  glm::vec3 w = body->angularVelocity();
  w += normal * (turnRate - glm::dot(w, normal));
  body->setAngularVelocity(w);
}

}  // namespace bike
