/*
 * Wraps the C number parsers so that leftover characters raise an exception quoting the text, and
 * formats numbers with fixed precisions. The integer readers share wholeLong, which checks for a
 * null text, trailing characters and the range of long; toIntInRange then narrows the result. The
 * fromText specializations replace a null text by the empty one before they call the same readers.
 */
#include "common/auxi/Conversions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <limits>
#include <ostream>
#include <sstream>

#include "common/exc/Exc.h"

namespace vesk::aux {

namespace {

// The text as the messages quote it: after the option or constant it was
// given to, when there is one.
std::string named(const std::string& name, const char* text) { return (name.empty() ? "" : name + "=") + text; }

}  // namespace

double toDouble(const char* text, const std::string& name) {
  if (text == nullptr) throw vesk::exc::Exc(VESK_HERE, "can not convert to double: " + named(name, ""));
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // "12x" stops at the x and raises, while an empty text leaves end on the terminator and yields
  // 0.
  if (*end != '\0') throw vesk::exc::Exc(VESK_HERE, "can not convert to double: " + named(name, text));
  return value;
}

double toDouble(const char* text) { return toDouble(text, ""); }

namespace {

[[noreturn]] void outOfRange(const char* text, const std::string& name) {
  throw vesk::exc::Exc(VESK_HERE, "can not convert to integer (out of range): " + named(name, text));
}

// strtol over the whole text; name for the message when it is out of range.
long wholeLong(const char* text, const std::string& name) {
  if (text == nullptr) throw vesk::exc::Exc(VESK_HERE, "can not convert to integer: " + named(name, ""));
  char* end = nullptr;
  // A successful strtol does not reset errno, so an old ERANGE would otherwise be taken for an
  // error of this call.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0') throw vesk::exc::Exc(VESK_HERE, "can not convert to integer: " + named(name, text));
  // strtol gives the nearest bound for a number beyond the range.
  if (errno == ERANGE) outOfRange(text, name);
  return value;
}

}  // namespace

long toLong(const char* text) { return wholeLong(text, ""); }

// Keeps the low 32 bits, as the callers expect of an int.
int toInt(const char* text) { return static_cast<int>(static_cast<int32_t>(toLong(text))); }

int toIntInRange(const char* text, const std::string& name) {
  const long value = wholeLong(text, name);
  // Where long is wider than int, 3000000000 passes wholeLong and is caught only here.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) outOfRange(text, name);
  return static_cast<int>(value);
}

namespace {

// The format has to match T exactly, since snprintf cannot check the argument's type.
template <typename T>
std::string printed(const char* format, T value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// Default notation drops trailing zeros and turns to an exponent for large values: with precision
// 6, 1234567 becomes "1.23457e+06".
std::string general(double value, int precision) {
  std::ostringstream os;
  os.precision(precision);
  os << value;
  return os.str();
}

}  // namespace

std::string toString(unsigned value) { return printed("%u", value); }
std::string toString(int value) { return printed("%d", value); }
std::string toString(long value) { return printed("%ld", value); }
std::string toString(float value) { return general(value, 6); }
// Fifteen digits still print 0.1 as "0.1"; seventeen would show its binary rounding error.
std::string toString(double value) { return general(value, 15); }
std::string toString(bool value) { return value ? "true" : "false"; }
std::string toStringSci(float value) { return printed("%.1e", static_cast<double>(value)); }
std::string toStringSci(double value) { return printed("%.1e", value); }

// Here digits counts the places after the point, so 1234.5 with 2 digits gives "1.23e+03".
// Precision and flags persist on a stream, so both are put back for the caller's later output.
std::ostream& operator<<(std::ostream& os, const Sci& sci) {
  const std::streamsize precision = os.precision();
  const std::ios_base::fmtflags flags = os.flags();
  os.precision(static_cast<std::streamsize>(sci.digits));
  os.setf(std::ios_base::scientific, std::ios_base::floatfield);
  os << sci.value;
  os.precision(precision);
  os.flags(flags);
  return os;
}

namespace {
const char* orEmpty(const char* text) { return text == nullptr ? "" : text; }
}  // namespace

template <>
int fromText<int>(const char* text) {
  return toIntInRange(orEmpty(text), "");
}

template <>
double fromText<double>(const char* text) {
  return toDouble(orEmpty(text));
}

template <>
std::string fromText<std::string>(const char* text) {
  return orEmpty(text);
}

}  // namespace vesk::aux
