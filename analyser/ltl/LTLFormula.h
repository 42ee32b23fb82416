// LTL and PLTLc formulas over interval state formulas as atoms: probability
// and steady-state operators over path formulas with time intervals,
// numerical constraints and free variables.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/Formula.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::ltl {

template <class Atom>
class LTLFormula;

template <class Atom>
struct LTLCfg {
  using Handle = LTLFormula<Atom>;
};

template <class Atom>
class LTLFormula : public vesk::formula::Formula<LTLCfg<Atom>> {
 public:
  using Function = vesk::functions::Function;

  // Fixed token numbers, shared with the reader and the checker.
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

  using vesk::formula::Formula<LTLCfg<Atom>>::Formula;

  // Each makes one new label and node. The label holds a reference on every
  // function passed; operands are shared, not consumed.
  static LTLFormula create(const Atom& a);
  static LTLFormula create(bool b);
  static LTLFormula create(TType t, const LTLFormula& f);
  static LTLFormula create(TType t, const LTLFormula& f, Function* lo, Function* hi);
  static LTLFormula create(TType t, const LTLFormula& f, const LTLFormula& g);
  static LTLFormula create(TType t, const LTLFormula& f, const LTLFormula& g, Function* lo, Function* hi);
  static LTLFormula create(TType t, Function* lo);
  static LTLFormula create(TType t, Function* lo, Function* hi);

  TType getToken() const;
  // For an atom root; a handle without a node otherwise.
  Atom getAtomic() const;
  bool isTrue() const;
  bool isFalse() const;
};

// The number of a free variable: new names count up from 0, a name seen
// before keeps its number for the rest of the process.
unsigned generateVariableId(const std::string& name);

}  // namespace kelvor::ltl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::ltl {
extern template class LTLFormula<vesk::il::ILFormula>;
}  // namespace kelvor::ltl
