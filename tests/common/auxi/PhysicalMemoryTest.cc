// The bound of the sizes that follow from options: the machine's memory as
// the system reports it, or the size a test pretends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"

namespace {

using vesk::aux::checkMemory;

std::string refusal(double bytes, const std::string& what) {
  try {
    checkMemory(bytes, what);
  } catch (const vesk::exc::NoFreeExc& e) {
    return e.getMsg();
  }
  return "";
}

TEST(PhysicalMemory, SizesUpToTheMachinesPassAndLargerOnesAreRefusedByName) {
  const double machine = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(refusal(machine, "all of it"), "");
  EXPECT_NE(refusal(2 * machine, "twice the machine").find("twice the machine needs "), std::string::npos);

  vesk::aux::setPhysicalMemory(1 << 20);
  EXPECT_EQ(refusal(1 << 20, "one megabyte"), "");
  EXPECT_EQ(refusal(3 << 20, "the option x=3"), "the option x=3 needs 3 MB, more than the physical memory of 1 MB");
  // A count too large for any integer still compares.
  EXPECT_NE(refusal(1e300, "a window"), "");
  vesk::aux::setPhysicalMemory(0);
  EXPECT_EQ(refusal(1 << 20, "one megabyte"), "");
}

}  // namespace
