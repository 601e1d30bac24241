// SPDX-License-Identifier: MIT
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"

namespace sky {

const std::shared_ptr<Lifetime>& Transform::lifetimeToken() const { return owner_->lifetimeToken(); }

namespace {

// A local or world matrix without its last row, which is always (0, 0, 0, 1). The products
// below are glm's 4x4 ones with the terms that row contributes left out: each sum keeps
// glm's order, and the terms dropped are zeros, so the values are glm's (the world pose is
// read many times a step, and the full product does four times the work).
struct Affine {
  glm::vec3 col[4];
};

Affine localAffine(glm::vec3 p, glm::quat q, glm::vec3 s) {
  glm::mat3 r = glm::mat3_cast(q);
  return {{r[0] * s.x, r[1] * s.y, r[2] * s.z, p}};
}

// out = a * b, as glm's mat4 product sums its columns (a is read in place: it is the parent's
// kept columns, and copying them costs as much as a column of the product).
void compose(const glm::vec3* a, const Affine& b, glm::vec3* out) {
  for (int j = 0; j < 3; ++j) out[j] = a[0] * b.col[j].x + a[1] * b.col[j].y + a[2] * b.col[j].z;
  out[3] = a[0] * b.col[3].x + a[1] * b.col[3].y + a[2] * b.col[3].z + a[3];
}

// m * (v, 1), as glm's matrix-vector product pairs its terms.
glm::vec3 applyPoint(const glm::vec3* m, glm::vec3 v) { return (m[0] * v.x + m[1] * v.y) + (m[2] * v.z + m[3]); }

glm::mat4 toMat4(const glm::vec3* m) {
  return glm::mat4(glm::vec4(m[0], 0.0f), glm::vec4(m[1], 0.0f), glm::vec4(m[2], 0.0f), glm::vec4(m[3], 1.0f));
}

}  // namespace

glm::vec3 Transform::localEulerAngles() const { return sky::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 d) {
  localRotation_ = sky::euler(d);
  touch();
}

bool Transform::changedSince(std::uint64_t stamp) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t->changed_ > stamp) return true;
  return false;
}

const glm::vec3* Transform::worldColumns() const {
  // The common read: nothing in the chain moved since the columns were taken.
  return changedSince(worldColsAt_) ? freshColumns() : worldCols_;
}

// Each level brings its parent's kept value up to date first; after that the parent's stamp
// tells whether anything above changed since this level's was taken (a parent refreshes only
// after such a change, and a refresh is stamped later). So a stale read checks every level of
// the chain once, where asking each level whether anything above it changed would walk the
// rest of the chain again at every level.
const glm::vec3* Transform::freshColumns() const {
  const Transform* p = parent();
  const glm::vec3* above = p ? p->freshColumns() : nullptr;
  if (changed_ > worldColsAt_ || (p && p->worldColsAt_ > worldColsAt_)) {
    Affine local = localAffine(localPosition_, localRotation_, localScale_);
    if (above) compose(above, local, worldCols_);
    else
      for (int i = 0; i < 4; ++i) worldCols_[i] = local.col[i];
    worldColsAt_ = stamps_;
  }
  return worldCols_;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? applyPoint(p->worldColumns(), localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? glm::vec3(p->worldToLocal() * glm::vec4(world, 1.0f)) : world;
  touch();
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return localRotation_;
  if (changedSince(worldRotAt_)) {
    worldRot_ = glm::normalize(p->rotation() * localRotation_);
    worldRotAt_ = stamps_;
  }
  return worldRot_;
}

void Transform::setRotation(glm::quat world) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  touch();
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
    touch();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
  glm::quat q = sky::angleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    touch();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(sky::lookRotation(dir, worldUp));
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const { return applyPoint(worldColumns(), local); }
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

glm::mat4 Transform::localToWorld() const { return toMat4(worldColumns()); }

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
    touch();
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
