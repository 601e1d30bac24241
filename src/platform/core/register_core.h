// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class TypeRegistry;
/// Registers the engine core's components (audio source, camera, light, mesh renderer, particles).
void registerCoreTypes(TypeRegistry& types);
}  // namespace sky
