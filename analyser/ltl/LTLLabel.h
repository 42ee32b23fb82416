// The tokens and the label of LTL and PLTLc formula nodes.
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/formula/temporal/TemporalLabel.h"
#include "common/formula/temporal/TokenSet.h"

namespace kelvor::ltl {

// Fixed numbers, shared with the reader and the checker.
struct LTLTokens {
  enum TType : int32_t {
    ATOM = 0,
    VAR_COMPARISON = 1,  // down: a free variable, right: a bound leaf
    NEG = 2,
    AND = 3,
    OR = 4,
    IMP = 5,
    RIMP = 6,  // right implies down
    EQV = 7,
    NEXT_T = 8,  // time-bounded path operators
    UNTIL_T = 9,
    FINALLY_T = 10,
    GLOBALLY_T = 11,
    RELEASE_T = 12,
    NEXT = 13,
    UNTIL = 14,
    FINALLY = 15,
    GLOBALLY = 16,
    RELEASE = 17,
    PROB_BOUND = 18,
    PROB_QUERY = 19,
    STEADY_BOUND = 20,
    STEADY_QUERY = 21,
    LT = 22,
    LE = 23,
    GT = 24,
    GE = 25,
    EQ = 26,
    NEQ = 27,
    INTERVAL = 28,
    FILTER = 29,
    VARIABLE = 30,  // down: an atom holding name == number
    DEADLOCK = 31,
  };

  using Set = vesk::formula::temporal::TokenSet;
  static constexpr Set kDown = Set::range(1, 21) | Set{FILTER, VARIABLE};
  static constexpr Set kRight =
      Set::range(AND, EQV) | Set{VAR_COMPARISON, UNTIL_T, RELEASE_T, UNTIL, RELEASE, PROB_BOUND, STEADY_BOUND, FILTER};
  static constexpr Set kCommutative{AND, OR, EQV};
  static constexpr Set kForward{};  // LTL has no forward operators
  static constexpr Set kFinally{FINALLY_T, FINALLY};
  static constexpr Set kGlobally{GLOBALLY_T, GLOBALLY};
  static constexpr Set kNext{NEXT_T, NEXT};
  static constexpr vesk::exc::Exc::FileLine kAtomCheck = VESK_HERE;
};

// The operator with its atom and its two functions (time bounds, or the
// sides of a comparison).
template <class Atom>
class LTLLabel : public vesk::formula::temporal::TimeBoundLabel<Atom, LTLTokens, 2> {
 public:
  using vesk::formula::temporal::TimeBoundLabel<Atom, LTLTokens, 2>::TimeBoundLabel;

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;
};

}  // namespace kelvor::ltl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::ltl {
extern template class LTLLabel<vesk::il::ILFormula>;
}  // namespace kelvor::ltl
