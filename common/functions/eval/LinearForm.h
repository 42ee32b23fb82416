// A function as c1*x1 + ... + cn*xn + k with integer coefficients, when it
// is one. The diagram abstraction uses it to compare two such functions by
// the partial sum along a path alone, instead of by every assignment of the
// variables read so far, which grows exponentially with sums of many places.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vesk::functions {

class Function;

struct LinearForm {
  // Variable name to coefficient; no coefficient is 0.
  std::map<std::string, int64_t> coefficients;
  int64_t constant = 0;

  // The largest |value| the form can take when every variable lies in
  // [0, maxValue]; saturates at INT64_MAX.
  int64_t magnitude(uint64_t maxValue) const;
};

// The form of f: integer constants, variables, sums, differences, negations
// and products with integer constants only, and every coefficient within
// 2^31. Anything else (a non-integer constant, a product of variables, any
// other operation) gives no form.
std::optional<LinearForm> linearForm(const Function& f);

// a - b.
LinearForm subtract(const LinearForm& a, const LinearForm& b);

// Whether every partial sum of d over token counts (below 2^32) stays
// within 2^61, so that walks can add and compare them in 64 bits.
bool fitsTokenSums(const LinearForm& d);

// f1 - f2 when both have a form and the difference fits token sums.
std::optional<LinearForm> linearDifference(const Function& f1, const Function& f2);

}  // namespace vesk::functions
