// Comparisons of doubles with a relative tolerance of 2^-52, for the
// simulation and the diagram abstraction. The test divides by its second
// operand, so closeness is not symmetric. Colour values compare exactly.
#pragma once

#include <boost/variant.hpp>
#include <cmath>
#include <string>

namespace vesk::functions {

inline bool close(double a, double b) {
  const double d = b != 0 ? b : 1.0;
  return std::fabs((a - b) / d) < 2.220446049250313e-16;
}

template <class T>
struct EQ {
  static bool op(const T& a, const T& b);
};
template <class T>
struct NE {
  static bool op(const T& a, const T& b);
};
template <class T>
struct L {
  static bool op(const T& a, const T& b);
};
template <class T>
struct LE {
  static bool op(const T& a, const T& b);
};
template <class T>
struct G {
  static bool op(const T& a, const T& b);
};
template <class T>
struct GE {
  static bool op(const T& a, const T& b);
};

template <>
inline bool EQ<double>::op(const double& a, const double& b) {
  return close(a, b);
}
template <>
inline bool NE<double>::op(const double& a, const double& b) {
  return !close(a, b);
}
template <>
inline bool L<double>::op(const double& a, const double& b) {
  return a < b && !close(a, b);
}
template <>
inline bool LE<double>::op(const double& a, const double& b) {
  return close(a, b) || a < b;
}
template <>
inline bool G<double>::op(const double& a, const double& b) {
  return a > b && !close(a, b);
}
template <>
inline bool GE<double>::op(const double& a, const double& b) {
  return close(a, b) || a > b;
}

// A colour value: bool, int and string, in this order. Values are ordered
// by alternative first (every bool below every int below every string),
// then by value; values of different alternatives are never equal. These
// are the variant's own == and <.
using ColorValue = boost::variant<bool, int, std::string>;

template <>
inline bool EQ<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return a == b;
}
template <>
inline bool NE<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return !(a == b);
}
template <>
inline bool L<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return a < b;
}
template <>
inline bool LE<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return !(b < a);
}
template <>
inline bool G<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return b < a;
}
template <>
inline bool GE<ColorValue>::op(const ColorValue& a, const ColorValue& b) {
  return !(a < b);
}

}  // namespace vesk::functions
