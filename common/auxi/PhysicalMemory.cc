/*
 * Reads the machine's and the process's memory from the system and refuses sizes beyond the
 * machine's. A stored override, when not 0, takes the place of the real size, and checkMemory sees
 * it through physicalMemory.
 */
#include "common/auxi/PhysicalMemory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "common/exc/Exc.h"

namespace vesk::aux {

namespace {

std::atomic<uint64_t> pretended{0};

uint64_t asked() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  // A system that does not tell leaves no bound.
  if (pages <= 0 || size <= 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace

uint64_t physicalMemory() {
  // The system is asked on the first call only, while the override is loaded on each call and so
  // takes effect at any time.
  static const uint64_t machine = asked();
  const uint64_t p = pretended.load(std::memory_order_relaxed);
  return p != 0 ? p : machine;
}

uint64_t residentMemory() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long size = 0, resident = 0;
  // The first two fields of statm count pages, hence the product with the page size below.
  const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
  std::fclose(f);
  const long page = sysconf(_SC_PAGESIZE);
  return read && page > 0 ? resident * static_cast<uint64_t>(page) : 0;
}

std::string memoryText(double bytes) {
  const char* unit[] = {"bytes", "KB", "MB", "GB", "TB"};
  int u = 0;
  // 1536 bytes become 1.5 KB after one division; the bound on u keeps larger sizes in TB.
  while (u < 4 && bytes >= 1024) {
    bytes /= 1024;
    ++u;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.3g %s", bytes, unit[u]);
  return text;
}

void checkMemory(double bytes, const std::string& what) {
  const uint64_t limit = physicalMemory();
  if (bytes <= static_cast<double>(limit)) return;
  throw vesk::exc::NoFreeExc(VESK_HERE, what + " needs " + memoryText(bytes) + ", more than the physical memory of " +
                                            memoryText(static_cast<double>(limit)));
}

void setPhysicalMemory(uint64_t bytes) { pretended.store(bytes, std::memory_order_relaxed); }

}  // namespace vesk::aux
