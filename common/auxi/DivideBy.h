// Maps a value to its quotient by a fixed divisor (sums of runs to means).
#pragma once

namespace vesk::aux {

template <class T>
struct DivideBy {
  explicit DivideBy(T divisor) : divisor(divisor) {}

  T operator()(const T& value) const { return value / divisor; }

  T divisor;
};

}  // namespace vesk::aux
