// The tokens and the label of CTL formula nodes.
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/formula/temporal/TemporalLabel.h"
#include "common/formula/temporal/TokenSet.h"

namespace kelvor::ctl {

// Fixed numbers, shared with the readers and checkers.
struct CTLTokens {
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
    IS_FIREABLE = 30,  // the left function names the transition
    FUNCTION = 31,     // a function of the marking as a value
  };

  using Set = vesk::formula::temporal::TokenSet;
  static constexpr Set kDown = Set::range(COMPARISON, FWD_G);
  static constexpr Set kRight = Set::range(AND, EQV) | Set{EU, AU, ER, AR, FWD_U, FWD_G};
  static constexpr Set kCommutative{AND, OR, XOR, EQV};
  static constexpr Set kForward{EY, EH, FWD_U, FWD_G};
  static constexpr vesk::exc::Exc::FileLine kAtomCheck{"ctl_formula", 20};
};

// The operator, and the atom or the two functions it holds (the sides of a
// comparison, the transition of IS_FIREABLE, a function); either may be
// null.
template <class Atom>
class CTLLabel : public vesk::formula::temporal::TemporalLabel<Atom, CTLTokens, 2> {
  using Function = vesk::functions::Function;

 public:
  using vesk::formula::temporal::TemporalLabel<Atom, CTLTokens, 2>::TemporalLabel;

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;

  virtual bool hasLeftFunction() const { return this->function(0) != nullptr; }
  virtual bool hasRightFunction() const { return this->function(1) != nullptr; }
  virtual Function* getLeftFunction() const { return this->function(0); }
  virtual Function* getRightFunction() const { return this->function(1); }
};

}  // namespace kelvor::ctl

namespace vesk::il {
class ILFormula;
}
namespace vesk::bl {
class BLFormula;
}

namespace kelvor::ctl {
extern template class CTLLabel<vesk::il::ILFormula>;
extern template class CTLLabel<vesk::bl::BLFormula>;
}  // namespace kelvor::ctl
