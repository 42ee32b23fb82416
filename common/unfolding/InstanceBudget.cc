#include "common/unfolding/InstanceBudget.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace vesk::unfolding {

namespace {

std::atomic<uint64_t> pretended{0};

uint64_t asked() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  // A system that does not tell leaves no bound.
  if (pages <= 0 || size <= 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

std::string inUnits(double bytes) {
  const char* unit[] = {"bytes", "KB", "MB", "GB", "TB"};
  int u = 0;
  while (u < 4 && bytes >= 1024) {
    bytes /= 1024;
    ++u;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.3g %s", bytes, unit[u]);
  return text;
}

}  // namespace

uint64_t physicalMemory() {
  static const uint64_t machine = asked();
  const uint64_t p = pretended.load(std::memory_order_relaxed);
  return p != 0 ? p : machine;
}

void setPhysicalMemory(uint64_t bytes) { pretended.store(bytes, std::memory_order_relaxed); }

void checkInstances(double count, double bytesEach, const std::string& what) {
  const double bytes = count * bytesEach;
  const auto limit = static_cast<double>(physicalMemory());
  if (bytes <= limit) return;
  throw InstanceBudgetExc(
      VESK_HERE, what + " need at least " + inUnits(bytes) + ", more than the physical memory of " + inUnits(limit));
}

}  // namespace vesk::unfolding
