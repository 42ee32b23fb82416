// The machine's physical memory, the bound of every allocation whose size
// follows from an option or a formula: such a size is checked before it is
// taken, so that the run ends with a message naming its source instead of
// being killed by the system or taking the machine's memory for hours.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::aux {

// Bytes of physical memory, asked of the system once.
uint64_t physicalMemory();

// Raises vesk::exc::NoFreeExc when bytes exceed the physical memory, with
// what (the source of the size), the size and the physical memory in its
// message. A double, so that a product of large counts cannot wrap.
void checkMemory(double bytes, const std::string& what);

// Bytes the process holds in physical memory now; 0 where the system does
// not tell.
uint64_t residentMemory();

// bytes as a short text in units of 1024 ("1.5 GB").
std::string memoryText(double bytes);

// Tests pretend a machine of another size; 0 restores the real one.
void setPhysicalMemory(uint64_t bytes);

}  // namespace vesk::aux
