#pragma once
// Counts heap allocations (global operator new and Bullet's allocator) while enabled.
namespace physicstest {
void countAllocations(bool on);
long allocationCount();
}  // namespace physicstest
