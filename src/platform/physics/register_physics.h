// SPDX-License-Identifier: MIT
#pragma once
// Wiring the physics area into an engine.
#include "platform/physics/collider.h"

namespace sky {
class Engine;
class TypeRegistry;
/// Registers Rigidbody, the colliders and WheelCollider under their class names.
void registerPhysicsTypes(TypeRegistry& types);
/// Gives every scene the engine creates from now on a PhysicsWorld (with `meshSource` for MeshColliders).
void installPhysics(Engine& engine, MeshSource meshSource = nullptr);
}  // namespace sky
