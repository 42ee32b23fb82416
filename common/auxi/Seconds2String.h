// A duration as days, or as hours, minutes and seconds, every piece ending
// in a blank ("1h 2min 5s ").
#pragma once

#include <string>

namespace vesk::aux {

// Negative and not-a-number durations count as 0 seconds.
std::string seconds2String(double seconds);

}  // namespace vesk::aux
