#include "common/auxi/Arithmetic.h"

#include <cmath>

#include "common/exc/Exc.h"

namespace vesk::aux {

namespace {

template <typename T>
T remainder(T a, T b) {
  if (b == 0) throw vesk::exc::ZeroDivisionExc(VESK_HERE, "modulus");
  // The smallest value by -1 overflows in the division itself.
  if constexpr (T(-1) < T(0)) {
    if (b == T(-1)) return 0;
  }
  return a % b;
}

}  // namespace

uint32_t modulus(uint32_t a, uint32_t b) { return remainder(a, b); }
int32_t modulus(int32_t a, int32_t b) { return remainder(a, b); }
uint64_t modulus(uint64_t a, uint64_t b) { return remainder(a, b); }
int64_t modulus(int64_t a, int64_t b) { return remainder(a, b); }
float modulus(float a, float b) { return std::fmod(a, b); }
double modulus(double a, double b) { return std::fmod(a, b); }

// Negated in unsigned arithmetic so that the smallest value wraps to itself
// instead of overflowing.
int absolute(int value) { return value > 0 ? value : static_cast<int>(0u - static_cast<unsigned>(value)); }
long absolute(long value) { return value > 0 ? value : static_cast<long>(0ul - static_cast<unsigned long>(value)); }
double absolute(double value) { return std::fabs(value); }

double binomialCoefficient(double n, double k) {
  if (k > n || n < 0 || k < 0) return 0;
  if (k == 0 || k == n) return 1;
  if (k == 1) return n;
  const double m = std::fmin(n - k, k);
  double r = n;
  // Once r is infinite it stays so; stopping keeps huge k from looping.
  for (double d = 2; d <= m && !std::isinf(r); ++d) r = (n + 1 - d) * r / d;
  return r;
}

}  // namespace vesk::aux
