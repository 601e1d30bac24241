// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class TypeRegistry;
}
namespace menu {
/// Registers the menu and splash behaviours.
void registerMenuTypes(sky::TypeRegistry& types);
}  // namespace menu
