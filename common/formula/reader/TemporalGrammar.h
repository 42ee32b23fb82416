// What the CSL and LTL grammars do alike: interval atoms from three
// functions, and the declarations of named constants. Function texts go
// through the current function parser (externParser).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class Function;
}

namespace vesk::formula {

// A syntax error of a CSL or LTL text (also a parser stack beyond its
// bound, and an interval atom of mixed directions). It passes the entry
// points, which report every other failure themselves.
class SyntaxExc : public vesk::exc::ParseExc {
 public:
  using ParseExc::ParseExc;
};

// A bound of an interval atom as a token count; infinity and anything above
// the range stand for infinity. Raises Exc for a value below -1 or none.
uint32_t tokenCountOf(const vesk::functions::Function& f);

// a c1 p c2 b with the comparison codes of ILFormula, both comparisons in
// one direction: the interval atom of the counts of p that satisfy both;
// nothing for comparisons of mixed directions. The registered functions
// and constants are put into all three first. Takes the functions.
std::optional<vesk::il::ILFormula> intervalAtom(vesk::functions::Function* a, int c1, vesk::functions::Function* p,
                                                int c2, vesk::functions::Function* b);

// Why the value of a bound cannot be used, or empty: a bound is a number,
// and only an end of a time or reward interval may be infinite (an open
// end). A bound over names that nothing defines is left to the names check.
std::string boundFault(const vesk::functions::Function& f, bool infiniteAllowed);

// The grammar's text of a syntax error: the message with where it stands.
using SyntaxText = std::string (*)(const std::string& message);

// f if its value can be a bound; otherwise f is deleted and SyntaxExc raised
// with the grammar's text. A failed action keeps no right-hand side value
// for the parser to release, so the bound is released here.
vesk::functions::Function* checkedBound(vesk::functions::Function* f, bool infiniteAllowed, SyntaxText text);

// Both ends of a closed interval of counts, each checked as checkedBound
// does; both are deleted when either cannot be used.
std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedBounds(vesk::functions::Function* lo,
                                                                                vesk::functions::Function* hi,
                                                                                SyntaxText text);

// A bound of a probability, f or both ends of [lo, hi]: checked as
// checkedBound does, and a value outside [0, 1] is refused as well (no
// probability could be compared with it). Deleted when refused.
vesk::functions::Function* checkedProbability(vesk::functions::Function* f, SyntaxText text);
std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedProbabilities(vesk::functions::Function* lo,
                                                                                       vesk::functions::Function* hi,
                                                                                       SyntaxText text);

// Why a side of a comparison of functions cannot be compared with, or
// empty: a constant that is not a number, or one that cannot be computed
// ("the compared value (0/0) is not a number"). No comparison with it holds
// or fails for a reason; either infinity still compares.
std::string comparandFault(const vesk::functions::Function& side);

// The two sides of a comparison of functions, f and g, unless a side is a
// constant that is not a number: no comparison with it holds or fails for a
// reason, so both are deleted and SyntaxExc raised with the grammar's text.
// Either infinity still compares.
std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedComparands(vesk::functions::Function* f,
                                                                                    vesk::functions::Function* g,
                                                                                    SyntaxText text);

enum class ConstKind { INT, DOUBLE, STRING };

// Registers name as a constant: an integer (the value cut to 32 bits) or a
// double from value, or a string constant naming text. Without a value
// nothing is registered. Takes value.
void registerConstant(ConstKind kind, const std::string& name, vesk::functions::Function* value,
                      const std::string* text);

}  // namespace vesk::formula
