/*
 * Replaces the global new and delete by malloc and free and keeps a running total of the blocks'
 * usable sizes, with its highest value since heapStartPeak; direct malloc calls are not counted.
 */
#include "bench/support/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> liveBytes{0};
std::atomic<long> peakBytes{0};

void noteAlloc(void* p) {
  if (!p) return;
  const long now = liveBytes += static_cast<long>(malloc_usable_size(p));
  long peak = peakBytes.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored as much: with
  // now 120 and peak 100, a concurrent 130 stops it.
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void noteFree(void* p) {
  if (p) liveBytes -= static_cast<long>(malloc_usable_size(p));
}

}  // namespace

namespace kelvor::bench {

long heapLive() { return liveBytes.load(); }

long heapStartPeak() {
  const long now = liveBytes.load();
  peakBytes = now;
  return now;
}

long heapPeak() { return peakBytes.load(); }

}  // namespace kelvor::bench

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  noteAlloc(p);
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  // Must come before free, as the usable size can only be asked of a live block.
  noteFree(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
