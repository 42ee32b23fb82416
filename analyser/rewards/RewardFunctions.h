// The keeper of the reward functions that entries point to. Entries do not
// own their functions and reward structures live for the whole run, so the
// functions of the rewards file and those the chain puts in their place are
// kept here until the process ends.
#pragma once

namespace vesk::functions {
class Function;
}

namespace kelvor::rewards {

// Holds f (counted) until the end of the run and returns it.
vesk::functions::Function* keepRewardFunction(vesk::functions::Function* f);

}  // namespace kelvor::rewards
