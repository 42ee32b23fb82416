// LTL and PLTLc formulas over interval state formulas as atoms: probability
// and steady-state operators over path formulas with time intervals,
// numerical constraints and free variables.
#pragma once

#include <string>

#include "analyser/ltl/LTLLabel.h"
#include "common/formula/temporal/TemporalFormula.h"

namespace kelvor::ltl {

template <class Atom>
class LTLFormula : public vesk::formula::temporal::TemporalFormula<LTLFormula<Atom>, Atom, LTLTokens, LTLLabel<Atom>> {
  using Base = vesk::formula::temporal::TemporalFormula<LTLFormula<Atom>, Atom, LTLTokens, LTLLabel<Atom>>;

 public:
  using Function = vesk::functions::Function;
  using TType = LTLTokens::TType;

  using Base::Base;
  using Base::create;

  // Each makes one new label and node. The label holds a reference on every
  // function passed; operands are shared, not consumed.
  static LTLFormula create(TType t, const LTLFormula& f, Function* lo, Function* hi) {
    return Base::make(new LTLLabel<Atom>(t, nullptr, lo, hi), &f, nullptr);
  }
  static LTLFormula create(TType t, const LTLFormula& f, const LTLFormula& g, Function* lo, Function* hi) {
    return Base::make(new LTLLabel<Atom>(t, nullptr, lo, hi), &f, &g);
  }
  static LTLFormula create(TType t, Function* lo, Function* hi = nullptr) {
    return Base::make(new LTLLabel<Atom>(t, nullptr, lo, hi), nullptr, nullptr);
  }
};

// The number of a free variable: new names count up from 0, a name seen
// before keeps its number for the rest of the process.
unsigned generateVariableId(const std::string& name);

// The language tag: the node store of LTL formulas over Atom.
template <class Atom>
using LTLCfg = vesk::formula::temporal::Cfg<LTLFormula<Atom>>;

}  // namespace kelvor::ltl
