// Replaces the global allocation functions of this test binary with malloc and
// free (still watched by AddressSanitizer) plus a record of the largest request
// and of the most memory held at once.
#include "allocation_probe.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> largest{0};
std::atomic<long long> held{0};
std::atomic<long long> baseline{0};
std::atomic<long long> peak{0};

void RaiseTo(std::atomic<std::size_t>& record, std::size_t value) {
  std::size_t seen = record.load(std::memory_order_relaxed);
  while (value > seen && !record.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

void* Allocate(std::size_t size) {
  RaiseTo(largest, size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    const long long now = held.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return p;
  }
  throw std::bad_alloc();
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  held.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
}  // namespace

void ResetLargestAllocation() { largest = 0; }
std::size_t LargestAllocation() { return largest; }

void ResetPeakHeld() {
  baseline = held.load();
  peak = baseline.load();
}
std::size_t PeakHeldSinceReset() { return static_cast<std::size_t>(peak.load() - baseline.load()); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
