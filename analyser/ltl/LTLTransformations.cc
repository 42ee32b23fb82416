/*
 * Rewrites globally through its dual, not-eventually-not, by a callback that normalizeWith applies
 * to the nodes with their operands.
 */
#include "analyser/ltl/LTLTransformations.h"

#include "common/formula/ILFormula.h"

namespace kelvor::ltl {

template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  auto node = [](const F& g, const F& a, const F* b) -> F {
    switch (g.getToken()) {
      case F::NEG: return neg(a);
      case F::GLOBALLY_T: {
        const auto& l = g.label();
        // neg strips a negation that is already there, so globally [0,5] of not a becomes not
        // finally [0,5] of a. Both time bounds carry over.
        return neg(F::create(F::FINALLY_T, neg(a), l.getLowerTimeBound(), l.getUpperTimeBound()));
      }
      case F::GLOBALLY: return neg(F::create(F::FINALLY, neg(a)));
      case F::AND:
      case F::OR:
        if (b != nullptr) return F::create(g.getToken(), a, *b);
        break;
      default: break;
    }
    return F::rebuild(g, a, b);
  };
  return vesk::formula::temporal::normalizeWith(
      f, [](const F& g) { return g; }, node);
}

template LTLFormula<vesk::il::ILFormula> normalize(const LTLFormula<vesk::il::ILFormula>&);

}  // namespace kelvor::ltl
