// SPDX-License-Identifier: MIT
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"

namespace sky {

const std::shared_ptr<Lifetime>& Transform::lifetimeToken() const { return owner_->lifetimeToken(); }

glm::vec3 Transform::localEulerAngles() const { return sky::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { localRotation_ = sky::euler(d); }

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? glm::vec3(p->localToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? glm::vec3(p->worldToLocal() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(glm::quat world) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return sky::eulerAngles(rotation()); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(sky::euler(d)); }

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPositionAndRotation(glm::vec3 p, glm::quat q) {
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::translate(glm::vec3 delta, Space space) {
  glm::vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  setPosition(position() + worldDelta);
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat q = sky::euler(eulerDegrees);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
  glm::quat q = sky::angleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(sky::lookRotation(dir, worldUp));
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(glm::vec3 world) const {
  return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::transformVector(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 0.0f));
}

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
  const Transform* p = parent();
  return p ? p->localToWorld() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::setParent(Transform* newParent, bool keepWorld) {
  glm::vec3 p = position();
  glm::quat q = rotation();
  glm::vec3 s = lossyScale();
  owner_->attachTo(newParent ? &newParent->gameObject() : nullptr);
  if (keepWorld) {
    setPosition(p);
    setRotation(q);
    glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
    localScale_ = s / ps;
  }
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::child(int index) const {
  const auto& c = owner_->children();
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  return &c[index]->transform();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

Transform* Transform::find(std::string_view path) const {
  GameObject* found = owner_->findChild(path);
  return found ? &found->transform() : nullptr;
}

}  // namespace sky
