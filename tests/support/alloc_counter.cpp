// SPDX-License-Identifier: MIT
// Replaces the global operator new of the test binary and Bullet's allocator hooks.
#include "support/alloc_counter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts allocations by routing the global operator new forms and Bullet's allocator through
// malloc with a shared atomic counter. Frees are not counted, so the number never drops. The
// counter is constant-initialised and thus ready for allocations made by other static
// constructors.
std::atomic<long> count{0};

void* take(std::size_t n) {
  count.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* bulletAlloc(size_t n) {
  count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void bulletFree(void* p) { std::free(p); }

struct InstallBulletHooks {
  // Runs as a static constructor, so the hooks are in place before main starts.
  InstallBulletHooks() { btAlignedAllocSetCustom(bulletAlloc, bulletFree); }
} installBulletHooks;

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
// Every form of new above gets its memory from malloc, so each delete must use free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace skytest {
long allocationCount() { return count.load(); }
}  // namespace skytest
