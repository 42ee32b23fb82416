// CSL and CSRL formulas over interval state formulas as atoms: probability,
// steady-state and reward operators with time and reward bounds, filters.
#pragma once

#include <string>

#include "analyser/csl/CSLLabel.h"
#include "common/formula/temporal/TemporalFormula.h"

namespace kelvor::csl {

template <class Atom>
class CSLFormula : public vesk::formula::temporal::TemporalFormula<CSLFormula<Atom>, Atom, CSLTokens, CSLLabel<Atom>> {
  using Base = vesk::formula::temporal::TemporalFormula<CSLFormula<Atom>, Atom, CSLTokens, CSLLabel<Atom>>;

 public:
  using Function = vesk::functions::Function;
  using TType = CSLTokens::TType;

  using Base::Base;
  using Base::create;

  // Each makes one new label and node. The label holds a reference on every
  // function passed; operands are shared, not consumed.
  static CSLFormula create(TType t, const CSLFormula& f, std::string n) { return make(t, &f, nullptr, std::move(n)); }
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, std::string n) {
    return make(t, &f, &g, std::move(n));
  }
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo) { return make(t, &f, nullptr, "", lo); }
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, std::string n) {
    return make(t, &f, nullptr, std::move(n), lo);
  }
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo, Function* hi) {
    return make(t, &f, &g, "", lo, hi);
  }
  static CSLFormula create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo, Function* hi, Function* rlo,
                           Function* rhi) {
    return make(t, &f, &g, "", lo, hi, rlo, rhi);
  }
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, Function* hi, Function* rlo, Function* rhi) {
    return make(t, &f, nullptr, "", lo, hi, rlo, rhi);
  }
  static CSLFormula create(TType t, const CSLFormula& f, Function* lo, Function* hi) {
    return make(t, &f, nullptr, "", lo, hi);
  }
  static CSLFormula create(TType t, Function* lo, Function* hi) { return make(t, nullptr, nullptr, "", lo, hi); }
  static CSLFormula create(TType t, Function* lo) { return make(t, nullptr, nullptr, "", lo); }

 private:
  static CSLFormula make(TType t, const CSLFormula* f, const CSLFormula* g, std::string n, Function* lo = nullptr,
                         Function* hi = nullptr, Function* rlo = nullptr, Function* rhi = nullptr) {
    return Base::make(new CSLLabel<Atom>(t, nullptr, std::move(n), lo, hi, rlo, rhi), f, g);
  }
};

// The language tag: the node store of CSL formulas over Atom.
template <class Atom>
using CSLCfg = vesk::formula::temporal::Cfg<CSLFormula<Atom>>;

}  // namespace kelvor::csl
