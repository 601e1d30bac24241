// SPDX-License-Identifier: MIT
#pragma once
// CPU simulation of every ParticleSystem's particles: emission at the system's rate while
// it emits, straight-line motion with a little drag, growth and fade over the lifetime.
// Pools are sized once, so a frame allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace sky {

class Component;
class ParticleSystem;
class Scene;

struct Particle {
  glm::vec3 position{0};  ///< world (m)
  glm::vec3 velocity{0};  ///< world (m/s)
  float age = 0;          ///< s
  float lifetime = 1;     ///< s
  float size = 0.3f;      ///< m at birth
  glm::vec4 color{1};
};

class ParticleSimulator {
 public:
  int maxPerSystem = 512;       ///< particles one system may have alive (the rest are not born)
  float drag = 1.2f;            ///< velocity damping (1/s)
  float growth = 1.5f;          ///< size multiplier reached at the end of life
  float buoyancy = 0.6f;        ///< upward acceleration of smoke-like particles (m/s^2)
  float spread = 0.25f;         ///< random sideways fraction of the start speed

  /// Advances every live ParticleSystem in `scenes` by `dt` game seconds.
  void update(const std::vector<Scene*>& scenes, float dt);
  /// Calls `fn(material, particle)` for every live particle.
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (const Pool& p : pools_)
      for (int i = 0; i < p.count; ++i) fn(p.material, p.particles[i]);
  }
  int liveCount() const;
  /// Drops every pool (scene switch).
  void clear() { pools_.clear(); }

 private:
  struct Pool {
    Ref<Component> system;  // ParticleSystem::lifetime hides Object::lifetime(), so held as a Component
    const ParticleSystem* key = nullptr;
    std::string material;
    std::vector<Particle> particles;  // first `count` are alive
    int count = 0;
    float gravity = 0;  // the system's, kept so its last particles keep falling once it is gone
    glm::vec3 lastOrigin{0};  // emitter position at the previous step, for inherited velocity
    bool placed = false;      // lastOrigin holds a position
    float owed = 0;  // fractional particles carried to the next frame
    bool seen = false;
  };
  Pool& poolFor(ParticleSystem& system);
  void step(Pool& pool, ParticleSystem* system, float dt);
  float random01();

  std::vector<Pool> pools_;
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace sky
