// SPDX-License-Identifier: MIT
#include "platform/render/particle_simulator.h"

#include <algorithm>

#include "platform/core/particle_system.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace sky {

float ParticleSimulator::random01() {
  // xorshift: cheap, and the same every run so screenshots repeat.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return (seed_ & 0xffffff) / float(0x1000000);
}

ParticleSimulator::Pool& ParticleSimulator::poolFor(ParticleSystem& system) {
  for (Pool& p : pools_)
    if (p.key == &system && p.system.get() == static_cast<Component*>(&system)) return p;
  Pool pool;
  pool.system.reset(static_cast<Component*>(&system));
  pool.key = &system;
  pool.particles.resize(static_cast<size_t>(maxPerSystem));
  pools_.push_back(std::move(pool));
  return pools_.back();
}

void ParticleSimulator::update(const std::vector<Scene*>& scenes, float dt) {
  for (Pool& p : pools_) p.seen = false;
  for (Scene* scene : scenes)
    for (auto& object : scene->objects()) {
      if (!object->activeInHierarchy()) continue;
      for (auto& c : object->components()) {
        auto* system = dynamic_cast<ParticleSystem*>(c.get());
        if (!system || !system->isActiveAndEnabled()) continue;
        Pool& pool = poolFor(*system);
        pool.seen = true;
        step(pool, system, dt);
      }
    }
  // Particles of a switched-off or destroyed system finish their lives, then the pool goes.
  for (Pool& p : pools_)
    if (!p.seen) step(p, nullptr, dt);
  std::erase_if(pools_, [](const Pool& p) { return !p.seen && p.count == 0; });
}

void ParticleSimulator::step(Pool& pool, ParticleSystem* system, float dt) {
  const float damping = std::max(0.0f, 1.0f - drag * dt);
  if (system) pool.gravity = system->gravity;
  const float lift = pool.gravity > 0.0f ? -pool.gravity : buoyancy;
  for (int i = 0; i < pool.count;) {
    Particle& q = pool.particles[i];
    q.age += dt;
    if (q.age >= q.lifetime) {
      q = pool.particles[--pool.count];
      continue;
    }
    q.velocity *= damping;
    q.velocity.y += lift * dt;
    q.position += q.velocity * dt;
    ++i;
  }
  if (!system) return;
  pool.material = system->material;
  // A burst is born whole in this step, on top of the rate; what the pool cannot hold is dropped.
  const int burst = std::min(system->pendingBurst, maxPerSystem);
  system->pendingBurst = 0;
  if (!system->emitting || system->rateOverTime <= 0) {
    pool.owed = 0;
  } else {
    // Never owe more births than the pool holds: a huge rate would otherwise loop for ever, since
    // subtracting 1 from a float that large changes nothing.
    pool.owed = std::min(pool.owed + system->rateOverTime * dt, static_cast<float>(maxPerSystem));
  }
  const Transform& t = system->transform();
  const glm::vec3 origin = t.position();
  glm::vec3 carried(0);
  if (system->inheritVelocity > 0.0f) {
    if (pool.placed && dt > 0.0f) carried = (origin - pool.lastOrigin) / dt * std::min(system->inheritVelocity, 1.0f);
    pool.lastOrigin = origin;
    pool.placed = true;
  }
  if (burst == 0 && pool.owed < 1.0f) return;
  const glm::vec3 forward = t.forward(), right = t.right(), up = t.up();
  const float sideways = system->spread >= 0.0f ? system->spread : spread;
  for (int born = 0; born < burst || pool.owed >= 1.0f; ++born) {
    if (born >= burst) pool.owed -= 1.0f;
    if (pool.count >= maxPerSystem) continue;
    Particle& q = pool.particles[pool.count++];
    const float sx = (random01() * 2 - 1) * sideways, sy = (random01() * 2 - 1) * sideways;
    q.position = origin;
    q.velocity = (forward + right * sx + up * sy) * system->startSpeed + carried;
    q.age = random01() * dt;  // spread births over the frame so bursts do not clump
    q.lifetime = std::max(0.05f, system->lifetime);
    q.size = system->startSize;
    q.color = system->startColor;
  }
}

int ParticleSimulator::liveCount() const {
  int n = 0;
  for (const Pool& p : pools_) n += p.count;
  return n;
}

}  // namespace sky
