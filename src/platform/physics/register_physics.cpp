// SPDX-License-Identifier: MIT
#include "platform/physics/register_physics.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace sky {

void registerPhysicsTypes(TypeRegistry& types) {
  types.add<Rigidbody>("Rigidbody");
  types.add<BoxCollider>("BoxCollider");
  types.add<SphereCollider>("SphereCollider");
  types.add<CapsuleCollider>("CapsuleCollider");
  types.add<MeshCollider>("MeshCollider");
  types.add<ConvexCollider>("ConvexCollider");
  types.add<WheelCollider>("WheelCollider");
}

void installPhysics(Engine& engine, MeshSource meshSource) {
  // The source is captured by value because the engine runs this factory after installPhysics has
  // returned, when a reference to the parameter would dangle.
  engine.addSceneSystem([meshSource](Scene& scene) {
    auto world = std::make_unique<PhysicsWorld>(scene);
    // With the default nullptr the source stays empty, and mesh colliders then depend on explicit
    // triangles.
    world->meshSource = meshSource;
    return world;
  });
}

}  // namespace sky
