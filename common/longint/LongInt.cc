/*
 * Does arithmetic on non-negative counts with GMP, where zero has two forms: no GMP number at all,
 * or a number holding 0. number_ may be read only while hasNumber_ is true; init() leads from the
 * first form to the second, and no operator leads back. compare() treats both forms as equal, and
 * the relations and the checked subtraction rest on it. The binary operators copy their left side
 * and apply the compound form to the copy.
 */
#include "common/longint/LongInt.h"

#include <ostream>
#include <vector>

#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"

namespace vesk::aux {

LongInt::LongInt(unsigned value) {
  if (value != 0) {
    mpz_init(number_);
    mpz_set_ui(number_, value);
    hasNumber_ = true;
  }
}

LongInt::LongInt(const std::string& text) {
  // Leaves the value without a number, while the text "0" gets a number holding 0.
  if (text.empty()) return;
  // GMP would also take signs and blanks; a count is digits alone.
  if (!isUInt(text)) throw vesk::exc::Exc(VESK_HERE, "not a decimal count: \"" + text + "\"");
  mpz_init(number_);
  hasNumber_ = true;
  mpz_set_str(number_, text.c_str(), 10);
}

void LongInt::init() {
  if (!hasNumber_) {
    mpz_init(number_);
    hasNumber_ = true;
  }
}

LongInt& LongInt::operator=(const LongInt& other) {
  if (this == &other) return *this;
  if (other.hasNumber_) {
    init();
    mpz_set(number_, other.number_);
  } else if (hasNumber_) {
    // Assigning zero keeps the allocated number and only resets it, so the destructor still has
    // exactly one number to clear.
    mpz_set_ui(number_, 0);
  }
  return *this;
}

LongInt& LongInt::operator=(unsigned value) {
  if (hasNumber_) {
    mpz_set_ui(number_, value);
  } else if (value != 0) {
    init();
    mpz_set_ui(number_, value);
  }
  return *this;
}

LongInt& LongInt::operator+=(const LongInt& other) {
  if (other.isNull()) return *this;
  if (hasNumber_) {
    mpz_add(number_, number_, other.number_);
  } else {
    init();
    mpz_set(number_, other.number_);
  }
  return *this;
}

LongInt& LongInt::operator+=(unsigned value) {
  if (value == 0) return *this;
  if (hasNumber_) {
    mpz_add_ui(number_, number_, value);
  } else {
    init();
    mpz_set_ui(number_, value);
  }
  return *this;
}

LongInt& LongInt::operator-=(const LongInt& other) {
  if (other.isNull()) return *this;
  // The test comes before the subtraction, so a failure changes nothing. It also guards number_: a
  // value without a number compares below the positive subtrahend and throws here.
  if (compare(other) < 0) throw vesk::exc::Exc(VESK_HERE, "count would fall below zero");
  mpz_sub(number_, number_, other.number_);
  return *this;
}

LongInt& LongInt::operator-=(unsigned value) {
  if (value == 0) return *this;
  if (!hasNumber_ || mpz_cmp_ui(number_, value) < 0) throw vesk::exc::Exc(VESK_HERE, "count would fall below zero");
  mpz_sub_ui(number_, number_, value);
  return *this;
}

LongInt& LongInt::operator*=(const LongInt& other) {
  if (!hasNumber_) return *this;
  if (other.hasNumber_) {
    mpz_mul(number_, number_, other.number_);
  } else {
    mpz_set_ui(number_, 0);
  }
  return *this;
}

LongInt& LongInt::operator*=(unsigned value) {
  if (hasNumber_) mpz_mul_ui(number_, number_, value);
  return *this;
}

LongInt& LongInt::operator/=(const LongInt& other) {
  if (!hasNumber_) return *this;
  if (other.isNull()) throw vesk::exc::ZeroDivisionExc(VESK_HERE, "");
  // Division rounds towards plus infinity: 7 / 2 gives 4, 6 / 2 gives 3.
  mpz_cdiv_q(number_, number_, other.number_);
  return *this;
}

LongInt& LongInt::operator/=(unsigned value) {
  if (!hasNumber_) return *this;
  if (value == 0) throw vesk::exc::ZeroDivisionExc(VESK_HERE, "");
  mpz_cdiv_q_ui(number_, number_, value);
  return *this;
}

int LongInt::compare(const LongInt& other) const {
  // A missing number counts as 0, so the sign of the other side decides: 5 against none is
  // positive, none against 5 negative.
  if (hasNumber_ && other.hasNumber_) return mpz_cmp(number_, other.number_);
  if (hasNumber_) return mpz_sgn(number_);
  if (other.hasNumber_) return -mpz_sgn(other.number_);
  return 0;
}

bool LongInt::operator>(const LongInt& other) const { return compare(other) > 0; }

bool LongInt::operator==(const LongInt& other) const { return compare(other) == 0; }

double LongInt::toDouble() const { return hasNumber_ ? mpz_get_d(number_) : 0.0; }

std::string LongInt::toString(bool pretty) const {
  if (!hasNumber_) return "0";
  // Room for the digits, a sign and the NUL; GMP may count one digit too many.
  std::vector<char> buf(mpz_sizeinbase(number_, 10) + 2);
  mpz_get_str(buf.data(), 10, number_);
  std::string digits(buf.data());
  return pretty ? mkPretty(digits) : digits;
}

LongInt operator+(const LongInt& a, const LongInt& b) {
  LongInt r(a);
  r += b;
  return r;
}

LongInt operator-(const LongInt& a, const LongInt& b) {
  LongInt r(a);
  r -= b;
  return r;
}

LongInt operator*(const LongInt& a, const LongInt& b) {
  LongInt r(a);
  r *= b;
  return r;
}

LongInt operator/(const LongInt& a, const LongInt& b) {
  // Copying a zero drops its number, so a zero dividend yields zero here even when the divisor is
  // zero.
  LongInt r(a);
  r /= b;
  return r;
}

std::string mkPretty(const std::string& digits) {
  const std::size_t len = digits.size();
  if (len < 4) return digits;
  std::string out;
  out.reserve(len + len / 3 + 8);
  for (std::size_t i = 0; i < len; ++i) {
    // A comma goes before each digit that has a multiple of three digits from itself to the end.
    // For "1234567" that holds at i = 1 and i = 4, and the result is "1,234,567 (6)".
    if (i != 0 && (len - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  out += " (";
  out += std::to_string(len - 1);
  out += ")";
  return out;
}

std::ostream& operator<<(std::ostream& os, const LongInt& value) { return os << value.toString(true); }

}  // namespace vesk::aux
