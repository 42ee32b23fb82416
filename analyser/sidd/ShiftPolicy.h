// Where the vanishing states are eliminated in an iteration.
#pragma once

namespace kelvor::sidd {

struct ShiftBefore {};
struct ShiftAfter {};
// Chains with vanishing states are refused.
struct ShiftForbidden {};

}  // namespace kelvor::sidd
