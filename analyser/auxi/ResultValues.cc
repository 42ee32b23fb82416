/*
 * Classifies a floating-point result as usable or not and turns an unusable one into an exception
 * that carries the reason.
 */
#include "analyser/auxi/ResultValues.h"

#include <cmath>
#include <sstream>

#include "common/exc/Exc.h"

namespace kelvor::aux {

std::string valueFault(double value, bool negativeAllowed) {
  if (std::isnan(value)) return "is not a number";
  // Tested before the sign, so minus infinity counts as infinite even where negative values are
  // refused.
  if (std::isinf(value)) return "is infinite";
  if (value < 0 && !negativeAllowed) {
    std::ostringstream text;
    text << "is negative (" << value << ")";
    return text.str();
  }
  return "";
}

double finiteResult(double value, const std::string& what) {
  if (std::isfinite(value)) return value;
  throw vesk::exc::Exc(VESK_HERE, what + " has no value: it " + valueFault(value));
}

}  // namespace kelvor::aux
