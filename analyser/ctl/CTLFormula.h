// CTL formulas over state formulas as atoms: the interval formulas in the
// default variant, the boolean formulas with zero-suppressed diagrams.
#pragma once

#include <cstdint>

#include "common/formula/Formula.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::ctl {

template <class Atom>
class CTLFormula;

template <class Atom>
struct CTLCfg {
  using Handle = CTLFormula<Atom>;
};

template <class Atom>
class CTLFormula : public vesk::formula::Formula<CTLCfg<Atom>> {
 public:
  // Fixed token numbers, shared with the readers and checkers.
  enum TType : int32_t {
    ATOM = 0,
    COMPARISON = 1,  // down: one comparison leaf
    NEG = 2,
    AND = 3,
    OR = 4,
    XOR = 5,
    IMP = 6,
    RIMP = 7,  // y implies x
    EQV = 8,
    EX = 9,
    AX = 10,
    EU = 11,
    AU = 12,
    EF = 13,
    AF = 14,
    EG = 15,
    AG = 16,
    ER = 17,
    AR = 18,
    EY = 19,
    EH = 20,
    FWD_U = 21,
    FWD_G = 22,
    LT = 23,
    LE = 24,
    GT = 25,
    GE = 26,
    EQ = 27,
    NEQ = 28,
    DEADLOCK = 29,
    IS_FIREABLE = 30,
    FUNCTION = 31,
  };

  using vesk::formula::Formula<CTLCfg<Atom>>::Formula;

  // Each makes one new label and one new node; no node is ever reused.
  static CTLFormula create(const Atom& a);
  static CTLFormula create(bool value);
  static CTLFormula create(TType t, const CTLFormula& f);
  static CTLFormula create(TType t, const CTLFormula& f, const CTLFormula& g);
  // The label takes ownership of both functions; either may be null.
  static CTLFormula create(TType t, vesk::functions::Function* f, vesk::functions::Function* g);

  TType getToken() const;
  // For an atom root; a handle without a node otherwise.
  Atom getAtomic() const;
  bool isTrue() const;
  bool isFalse() const;
};

}  // namespace kelvor::ctl

namespace vesk::il {
class ILFormula;
}
namespace vesk::bl {
class BLFormula;
}

namespace kelvor::ctl {
extern template class CTLFormula<vesk::il::ILFormula>;
extern template class CTLFormula<vesk::bl::BLFormula>;
}  // namespace kelvor::ctl
