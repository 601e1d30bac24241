// SPDX-License-Identifier: MIT
#pragma once
// The one place that knows every component type and every process-wide static: the game,
// the tests and the benchmarks register through it, so a type added here is loadable
// everywhere, and a static reset here is fresh in every test.
namespace sky {
class TypeRegistry;
}

namespace wiring {

/// Registers every engine and game component type under its content name.
void registerAllTypes(sky::TypeRegistry& types);

/// Puts every static of the game (live instances, flags, counters, selections, callbacks)
/// back to the value a new process starts with.
void resetStatics();

}  // namespace wiring
