// Remainders, absolute values and binomial coefficients.
#pragma once

#include <cstdint>

namespace vesk::aux {

// The remainder of integer division, with the sign of the dividend; a zero
// divisor raises vesk::exc::ZeroDivisionExc.
uint32_t modulus(uint32_t a, uint32_t b);
int32_t modulus(int32_t a, int32_t b);
uint64_t modulus(uint64_t a, uint64_t b);
int64_t modulus(int64_t a, int64_t b);
float modulus(float a, float b);
double modulus(double a, double b);

int absolute(int value);
long absolute(long value);
double absolute(double value);

// n over k in doubles; 0 when k > n or either is negative.
double binomialCoefficient(double n, double k);

}  // namespace vesk::aux
