/*
 * Guards against running out of memory with two limits, both taken from the physical memory:
 * checkInstances tests an estimate against all of it, checkResident what the process holds against
 * three quarters. Reaching a limit exactly still passes.
 */
#include "common/unfolding/InstanceBudget.h"

#include "common/auxi/PhysicalMemory.h"

namespace vesk::unfolding {

void checkInstances(double count, double bytesEach, const std::string& what) {
  // Computed in double, so a huge count cannot wrap around to a small size.
  const double bytes = count * bytesEach;
  const auto limit = static_cast<double>(aux::physicalMemory());
  if (bytes <= limit) return;
  throw InstanceBudgetExc(VESK_HERE, what + " need at least " + aux::memoryText(bytes) +
                                         ", more than the physical memory of " + aux::memoryText(limit));
}

void checkResident(const std::string& what) {
  const auto held = static_cast<double>(aux::residentMemory());
  const auto limit = static_cast<double>(aux::physicalMemory());
  if (held <= limit / 4 * 3) return;
  throw InstanceBudgetExc(VESK_HERE, what + " leave the run holding " + aux::memoryText(held) +
                                         ", more than three quarters of the physical memory of " +
                                         aux::memoryText(limit));
}

}  // namespace vesk::unfolding
