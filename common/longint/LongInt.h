// Arbitrary-precision count of states, transitions and matrix entries.
// Most counts stay zero, so a zero holds no GMP number at all: making,
// copying and dropping one costs nothing, and a number is made only when a
// non-zero value first arrives.
#pragma once

#include <gmp.h>

#include <iosfwd>
#include <string>

namespace vesk::aux {

class LongInt {
 public:
  LongInt(unsigned value = 0);
  // Decimal digits only; the empty text is zero. Anything else raises
  // vesk::exc::Exc.
  explicit LongInt(const std::string& text);
  LongInt(const LongInt& other) {
    if (other.hasNumber_ && mpz_sgn(other.number_) != 0) {
      mpz_init_set(number_, other.number_);
      hasNumber_ = true;
    }
  }
  ~LongInt() {
    if (hasNumber_) mpz_clear(number_);
  }

  // Gives the value a number (zero) when it has none.
  void init();
  bool isNull() const { return !hasNumber_ || mpz_sgn(number_) == 0; }

  LongInt& operator=(const LongInt& other);
  LongInt& operator=(unsigned value);
  LongInt& operator+=(const LongInt& other);
  LongInt& operator+=(unsigned value);
  // Counts never go below zero: a larger subtrahend raises vesk::exc::Exc
  // and leaves the value unchanged.
  LongInt& operator-=(const LongInt& other);
  LongInt& operator-=(unsigned value);
  LongInt& operator*=(const LongInt& other);
  LongInt& operator*=(unsigned value);
  // The quotient rounded up. A zero divisor raises vesk::exc::ZeroDivisionExc,
  // except for a dividend without number, which stays zero.
  LongInt& operator/=(const LongInt& other);
  LongInt& operator/=(unsigned value);

  bool operator>(const LongInt& other) const;
  bool operator==(const LongInt& other) const;

  // The decimal text, or with pretty set the grouped form of mkPretty.
  std::string toString(bool pretty) const;
  // The nearest double below or at the number (0 without number): for
  // ratios and figures, not for exact counts above 2^53.
  double toDouble() const;

 private:
  int compare(const LongInt& other) const;

  mpz_t number_;
  bool hasNumber_ = false;
};

LongInt operator+(const LongInt& a, const LongInt& b);
LongInt operator-(const LongInt& a, const LongInt& b);
LongInt operator*(const LongInt& a, const LongInt& b);
LongInt operator/(const LongInt& a, const LongInt& b);

// Groups a decimal text of four or more digits by "," from the right and
// appends " (", the number of digits minus one, and ")".
std::string mkPretty(const std::string& digits);

// Writes the pretty form.
std::ostream& operator<<(std::ostream& os, const LongInt& value);

}  // namespace vesk::aux
