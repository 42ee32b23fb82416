#include "common/auxi/Seconds2String.h"

#include <cmath>
#include <cstdint>

namespace vesk::aux {

std::string seconds2String(double x) {
  // Guards the conversion to unsigned, which is undefined outside its range.
  uint64_t s = 0;
  if (x >= 18446744073709549568.0) {
    s = UINT64_MAX;
  } else if (x >= 1.0) {
    s = static_cast<uint64_t>(std::floor(x));
  }
  if (s >= 86400) return std::to_string(s / 86400) + "d ";
  std::string out;
  if (s >= 3600) {
    out += std::to_string(s / 3600) + "h ";
    s %= 3600;
  }
  if (s >= 60) {
    out += std::to_string(s / 60) + "min ";
    s %= 60;
  }
  out += std::to_string(s) + "s ";
  return out;
}

}  // namespace vesk::aux
