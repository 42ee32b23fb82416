// Comparisons of doubles with a relative tolerance of 2^-52, for the
// simulation and the diagram abstraction. The test divides by its second
// operand, so closeness is not symmetric.
#pragma once

#include <cmath>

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

}  // namespace vesk::functions
