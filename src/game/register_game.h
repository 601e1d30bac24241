// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class TypeRegistry;
}
namespace game {
/// Registers the level controller, the course scripts and the bike spawners.
void registerGameTypes(sky::TypeRegistry& types);
}  // namespace game
