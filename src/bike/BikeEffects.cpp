// SPDX-License-Identifier: MIT
#include "bike/BikeEffects.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeControl.h"
#include "platform/core/light.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace bike {

namespace {

// Turns the emitter so its forward points along `dir` (world) and puts it at `at`.
void aim(sky::ParticleSystem& ps, glm::vec3 at, glm::vec3 dir) {
  sky::Transform& t = ps.transform();
  t.setPosition(at);
  // A zero-length direction leaves the emitter moved but still facing its previous way, as
  // dividing by its length would give NaN.
  const float len = glm::length(dir);
  if (len < 1e-6f) return;
  dir /= len;
  // The up hint must not be parallel to dir, so a nearly vertical direction, such as level
  // ground's normal, takes the x axis instead.
  const glm::vec3 side = std::abs(dir.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  t.setRotation(sky::lookRotation(dir, side));
}

// The negated comparison also turns a NaN speed into no burst. At 4 particles per m/s, 5 m/s gives
// 20; the inner max keeps the clamp bounds in order when most is below 1.
int burstFor(float speed, float threshold, float perSpeed, int most) {
  if (!(speed >= threshold)) return 0;
  return std::clamp(static_cast<int>(std::lround(speed * perSpeed)), 1, std::max(1, most));
}

}  // namespace

BikeControl* BikeEffects::control() const {
  return BikeControl::controllerOn(gameObject(), control_);
}

void BikeEffects::Start() {
  // An empty lamp still gets an entry, so that colours and lamps share the same index in
  // LateUpdate.
  lampColours_.clear();
  for (auto& ref : lamps) lampColours_.push_back(ref ? ref->color : glm::vec4(1));
}

void BikeEffects::FixedUpdate() {
  BikeControl* c = control();
  if (!c) return;
  sky::WheelHit hit{};
  bool touching = false;
  // The first touching wheel, front before rear, supplies the contact point; later ones must not
  // overwrite hit.
  for (auto& w : c->wheels)
    if (sky::WheelCollider* wc = w.collider.get(); wc && !touching && wc->getGroundHit(hit)) touching = true;
  const sky::Rigidbody* body = c->myRigidbody.get();
  if (!touching) {
    air_ += time().deltaTime;
    // The peak is gathered in the air because the contact may already have slowed the body by the
    // first grounded step.
    if (body) fall_ = std::max(fall_, -body->velocity().y);
    return;
  }
  if (air_ >= minAirTime && !c->crash) {
    const int n = burstFor(fall_, minLandingSpeed, dustPerSpeed, maxDust);
    if (n > 0)
      if (sky::ParticleSystem* ps = dust.get()) {
        aim(*ps, hit.point, hit.normal);
        ps->emit(n);
        lastDust_ = n;
      }
  }
  // Every grounded step clears both values, even after a crash or a short hop, so separate hops
  // never add up to a landing.
  air_ = 0.0f;
  fall_ = 0.0f;
}

void BikeEffects::OnCollisionEnter(const sky::Collision& collision) {
  if (collision.contacts.empty()) return;
  const sky::ContactPoint& contact = collision.contacts.front();
  // Only motion along the surface grinds; straight into it is a knock, not a scrape.
  const glm::vec3 n = contact.normal;
  // Removing the part along the normal leaves the slide: (6, -3, 0) against normal (0, 1, 0)
  // becomes (6, 0, 0), 12 sparks at 2 per m/s.
  const glm::vec3 sliding = collision.relativeVelocity - n * glm::dot(collision.relativeVelocity, n);
  const int count = burstFor(glm::length(sliding), minScrapeSpeed, sparksPerSpeed, maxSparks);
  if (count == 0) return;
  if (sky::ParticleSystem* ps = sparks.get()) {
    // The other side's velocity relative to the bike: sparks fly the way the ground runs past,
    // lifted off the surface.
    aim(*ps, contact.point, glm::normalize(sliding) + n * 0.4f);
    ps->emit(count);
    lastSparks_ = count;
  }
}

void BikeEffects::LateUpdate() {
  BikeControl* c = control();
  if (!c) return;
  float intensity = 0.0f;
  int lights = 0;
  for (auto& ref : c->bikeLights.brakeLights)
    if (const sky::Light* l = ref.get()) {
      intensity += l->intensity;
      ++lights;
    }
  // The mean over the lights that still exist; an average of 4 against a full 8 gives 0.5, and
  // with tailGlow 0.3 a level of 0.65.
  const float lit = lights && fullIntensity > 0.0f ? sky::clamp(intensity / lights / fullIntensity, 0.0f, 1.0f) : 0.0f;
  lampLevel_ = tailGlow + (1.0f - tailGlow) * lit;
  for (size_t i = 0; i < lamps.size() && i < lampColours_.size(); ++i)
    if (sky::MeshRenderer* r = lamps[i].get()) {
      const glm::vec4 base = lampColours_[i];
      // Computed from the stored colour, not the current one, so the brightness cannot build up
      // from frame to frame; alpha stays as set.
      r->color = glm::vec4(glm::min(glm::vec3(base) * lampLevel_ + glm::vec3(hotCore * lit), glm::vec3(1.0f)), base.a);
    }
}

}  // namespace bike
