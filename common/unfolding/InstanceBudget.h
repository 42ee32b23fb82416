// How many instances an unfolding can make: the machine's physical memory
// over a lower bound of the bytes one instance takes. A coloured transition
// whose instances cannot fit ends the run with an error that names them,
// instead of the run taking the machine's memory until the system kills it.
#pragma once

#include <cstdint>
#include <string>

#include "common/exc/Exc.h"

namespace vesk::unfolding {

// Instances that do not fit; the unfolder puts the file, the line and the
// transition before the message.
class InstanceBudgetExc : public exc::NoFreeExc {
 public:
  InstanceBudgetExc(const FileLine& where, const std::string& msg) : NoFreeExc(where, msg) {}
};

// Raises InstanceBudgetExc when `count` instances of at least
// `bytesEach` bytes each do not fit into the physical memory. `what` names
// them in the message ("its 100 instances"). Doubles, so that a product of
// large domains cannot wrap.
void checkInstances(double count, double bytesEach, const std::string& what);

// Raises InstanceBudgetExc when the run already holds more than three
// quarters of the physical memory: instances counted as they come take far
// more than the lower bound above, and the system would end the run without
// a word. `what` names the instances made ("the 4096 instances made up to
// t_4096").
void checkResident(const std::string& what);

}  // namespace vesk::unfolding
