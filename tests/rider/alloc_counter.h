#pragma once
// Counts global allocations so tests can show a code path allocates nothing.
#include <atomic>
#include <cstddef>

namespace ridertest {

/// Allocations made through the global operator new since the process started.
long allocationCount();

/// Allocations made while it was alive.
struct AllocationScope {
  long start = allocationCount();
  long count() const { return allocationCount() - start; }
};

}  // namespace ridertest
