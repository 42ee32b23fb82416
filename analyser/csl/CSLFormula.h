// CSL and CSRL formulas over interval state formulas as atoms: probability,
// steady-state and reward operators with time and reward bounds, filters.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/Formula.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::csl {

template <class Atom>
class CSLFormula;

template <class Atom>
struct CSLCfg {
  using Handle = CSLFormula<Atom>;
};

template <class Atom>
class CSLFormula : public vesk::formula::Formula<CSLCfg<Atom>> {
 public:
  using Function = vesk::functions::Function;

  // Fixed token numbers, shared with the reader and the checkers.
  enum TType : int32_t {
    ATOM = 0,
    COMPARISON = 1,  // down: a comparison leaf with both functions
    NEG = 2,
    AND = 3,
    OR = 4,
    IMP = 5,
    RIMP = 6,  // right implies down
    EQV = 7,
    UNTIL_T = 8,  // time-bounded path operators
    FINALLY_T = 9,
    GLOBALLY_T = 10,
    NEXT_T = 11,
    FINALLY_TR = 12,  // time- and reward-bounded
    GLOBALLY_TR = 13,
    NEXT_TR = 14,
    NEXT = 15,
    UNTIL = 16,
    FINALLY = 17,  // also the reachability reward formula
    GLOBALLY = 18,
    UNTIL_TR = 19,
    PROB_QUERY = 20,
    QUANTILE = 21,
    RESERVED = 22,
    PROB_REWARD_BOUND = 23,
    PROB_REWARD_QUERY = 24,
    STEADY_QUERY = 25,
    STEADY_REWARD = 26,
    STEADY_BOUND = 27,
    PROB_BOUND = 28,
    REWARD_BOUND = 29,
    REWARD_QUERY = 30,
    CUMULATIVE = 31,
    INSTANTANEOUS = 32,
    LT = 33,
    LE = 34,
    GT = 35,
    GE = 36,
    EQ = 37,
    NEQ = 38,
    INTERVAL = 39,
    FILTER = 40,
    DEADLOCK = 41,
  };

  using vesk::formula::Formula<CSLCfg<Atom>>::Formula;

  // Each makes one new label and node. The label holds a reference on every
  // function passed; operands are shared, not consumed.
  static CSLFormula create(const Atom& a);
  static CSLFormula create(bool b);
  static CSLFormula create(TType t, const CSLFormula& f);
  static CSLFormula create(TType t, const CSLFormula& f, std::string n);
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g);
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, std::string n);
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo);
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, std::string n);
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo, Function* hi);
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo, Function* hi, Function* rlo,
                           Function* rhi);
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, Function* hi, Function* rlo, Function* rhi);
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, Function* hi);
  static CSLFormula create(TType t, Function* lo, Function* hi);
  static CSLFormula create(TType t, Function* lo);

  TType getToken() const;
  // For an atom root; a handle without a node otherwise.
  Atom getAtomic() const;
  bool isTrue() const;
  bool isFalse() const;
};

}  // namespace kelvor::csl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::csl {
extern template class CSLFormula<vesk::il::ILFormula>;
}  // namespace kelvor::csl
