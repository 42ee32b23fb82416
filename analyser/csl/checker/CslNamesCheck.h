// The names check of CSL formulas before they are checked or exported:
// every atom that names places must name places the net has, the
// comparisons of two functions as well as the interval atoms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analyser/csl/CSLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/functions/FunctionRegistry.h"

namespace kelvor::csl {

// Whether every atom of f names only what known accepts: an interval atom
// its places, a comparison the names its two functions read once the
// registry's functions and constants are substituted. At the first atom,
// in the order of the text, that names unknown ones, "Unknown names:" and
// each of them on a line of its own go to the error stream, and the answer
// is false. Formulas of any depth.
bool atomsNameKnownPlaces(const CSLFormula<vesk::il::ILFormula>& f,
                          const std::function<bool(const std::string&)>& known,
                          const vesk::functions::FunctionRegistry& registry);

// The numerical checkers and the MRMC export evaluate every bound (of a
// probability, steady-state, reward or quantile operator, of a time or a
// reward interval) without a marking: a bound that still reads a name once
// the registry's functions and constants are in, and not one that place
// accepts (those the checkers refuse with their own messages), has no
// value. What the first such bound reads, as a sentence, empty when none.
std::string boundWithoutValue(const CSLFormula<vesk::il::ILFormula>& f,
                              const std::function<bool(const std::string&)>& place,
                              const vesk::functions::FunctionRegistry& registry);

// Why the first function of a comparison, in the order of the text, whose
// place patterns do not each match some of places (the net's place names,
// in byte order), cannot be used, as a sentence, or empty: the checkers
// would meet it only when they bind the function, without naming it.
std::string unmatchablePattern(const CSLFormula<vesk::il::ILFormula>& f, const std::vector<std::string>& places,
                               const vesk::functions::FunctionRegistry& registry);

}  // namespace kelvor::csl
