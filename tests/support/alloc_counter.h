// SPDX-License-Identifier: MIT
#pragma once
// Counts the test binary's heap allocations (the global operator new and Bullet's
// allocator), so a test can show that a stretch of code allocates nothing.
// Link tests/support/alloc_counter.cpp into the test binary to use it.
namespace skytest {

/// Allocations made since the process started.
long allocationCount();

/// Allocations made while it was alive.
struct AllocationScope {
  long start = allocationCount();
  long count() const { return allocationCount() - start; }
};

}  // namespace skytest
