// Conversions between texts and numbers. A text that does not convert
// completely raises vesk::exc::Exc naming the text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vesk::aux {

double toDouble(const char* text);
// The same, with name and "=" (when name is not empty) before the text in
// the message.
double toDouble(const char* text, const std::string& name);
// A number beyond the range of long raises "can not convert to integer (out
// of range): " and the text.
long toLong(const char* text);
int toInt(const char* text);
// The text as an int: a whole base-10 integer within the int range, else
// "can not convert to integer: " or "can not convert to integer (out of
// range): " followed by name and "=" (when name is not empty) and the text.
int toIntInRange(const char* text, const std::string& name);
inline double toDouble(const std::string& text) { return toDouble(text.c_str()); }
inline long toLong(const std::string& text) { return toLong(text.c_str()); }
inline int toInt(const std::string& text) { return toInt(text.c_str()); }

std::string toString(unsigned value);
std::string toString(int value);
std::string toString(long value);
std::string toString(float value);
std::string toString(double value);
std::string toString(bool value);
std::string toStringSci(float value);
std::string toStringSci(double value);

// A number written in scientific notation with a given number of digits.
struct Sci {
  Sci(double value, int64_t digits) : value(value), digits(digits) {}
  double value;
  int64_t digits;
};

std::ostream& operator<<(std::ostream& os, const Sci& sci);

// A value read from an option or constant text; no text reads as the empty
// one (so 0 for numbers). Defined for int (within its range: toIntInRange),
// double and std::string.
template <class T>
T fromText(const char* text);
template <>
int fromText<int>(const char* text);
template <>
double fromText<double>(const char* text);
template <>
std::string fromText<std::string>(const char* text);

}  // namespace vesk::aux
