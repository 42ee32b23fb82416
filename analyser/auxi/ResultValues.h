// Values a result line may not carry: not a number, infinite, or (where
// nothing negative has a meaning) negative. A result without a value is
// refused, never printed.
#pragma once

#include <string>

namespace kelvor::aux {

// What is wrong with value, or empty when it can be used: "is not a
// number", "is infinite" or, unless negative values are allowed, "is
// negative (-2)".
std::string valueFault(double value, bool negativeAllowed = true);

// value when it is finite; otherwise raises vesk::exc::Exc "<what> has no
// value: it is not a number" (or "it is infinite").
double finiteResult(double value, const std::string& what);

}  // namespace kelvor::aux
