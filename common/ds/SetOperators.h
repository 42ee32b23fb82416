// The operators that a set class S builds on its own +=, *= and -=, its
// constructor from the text form and its toString: union, intersection and
// difference as new sets, the union with the set a text describes, and
// the printed form. A set class derives from SetOperators<S>.
#pragma once

#include <ostream>
#include <string>

namespace vesk::ds {

template <class S>
class SetOperators {
 public:
  friend S operator+(const S& a, const S& b) {
    S r(a);
    return r += b;
  }
  friend S operator*(const S& a, const S& b) {
    S r(a);
    return r *= b;
  }
  friend S operator-(const S& a, const S& b) {
    S r(a);
    return r -= b;
  }
  // The set read from the text, then united with a.
  friend S operator+(const S& a, const std::string& text) {
    S r(text);
    return r += a;
  }
  friend S operator+(const S& a, const char* text) { return a + std::string(text); }
  friend bool operator!=(const S& a, const S& b) { return !(a == b); }
  friend std::ostream& operator<<(std::ostream& os, const S& s) { return os << s.toString(); }
};

}  // namespace vesk::ds
