// Names and rate expressions in PRISM's own terms. PRISM's expressions
// have + - * /, comparisons, min, max, floor, ceil, round, pow, mod and
// log(x, base) and nothing else; its words cannot name variables.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/functions/repr/RFDAGS.h"

namespace kelvor::ctmc::prism {

// A word of PRISM's language (or one of its functions), which no variable,
// action or module may be called.
bool reservedWord(const std::string& name);

// The names in the PRISM model. A name that is a PRISM identifier and no
// word of its language is kept. Any other gets, in byte-wise order of the
// names: each character other than a letter, a digit or "_" replaced by
// "_", a leading "_" before a first digit, and "_" appended until it is
// neither a word of the language nor a name already given. Places keep
// their names before transitions do, and no transition gets a place's.
struct Names {
  std::map<std::string, std::string> places;
  std::map<std::string, std::string> transitions;
};
Names prismNames(const std::vector<std::string>& places, const std::vector<std::string>& transitions);

// What PRISM cannot express, named in the message ("sin(x)", say).
class Unwritable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The expression of a rate tree over the places (net name to PRISM name).
// Functions PRISM lacks are written in its terms (a binomial coefficient
// as the product over the factorial, sqrt(y) as pow(y, 0.5), exp and abs
// through pow and max). Throws Unwritable, naming the construct, for one
// it has no form for: sin and the other angles, linlog, a name that is no
// place, a number without a value, mod of non-integers, a binomial
// coefficient whose lower argument is not a whole constant up to 64.
std::string expression(const vesk::functions::RFDAGS& root, const std::map<std::string, std::string>& places);

}  // namespace kelvor::ctmc::prism
