// CTL formulas over state formulas as atoms: the interval formulas in the
// default variant, the boolean formulas with zero-suppressed diagrams.
#pragma once

#include "analyser/ctl/CTLLabel.h"
#include "common/formula/temporal/TemporalFormula.h"

namespace kelvor::ctl {

template <class Atom>
class CTLFormula : public vesk::formula::temporal::TemporalFormula<CTLFormula<Atom>, Atom, CTLTokens, CTLLabel<Atom>> {
  using Base = vesk::formula::temporal::TemporalFormula<CTLFormula<Atom>, Atom, CTLTokens, CTLLabel<Atom>>;

 public:
  using TType = CTLTokens::TType;

  using Base::Base;
  using Base::create;

  // Each makes one new label and one new node; no node is ever reused. The
  // label holds a reference on both functions; either may be null.
  static CTLFormula create(TType t, vesk::functions::Function* f, vesk::functions::Function* g) {
    return Base::make(new CTLLabel<Atom>(t, nullptr, f, g), nullptr, nullptr);
  }
};

// The language tag: the node store of CTL formulas over Atom.
template <class Atom>
using CTLCfg = vesk::formula::temporal::Cfg<CTLFormula<Atom>>;

}  // namespace kelvor::ctl
