#include "analyser/csl/CSLTransformations.h"

#include "common/formula/ILFormula.h"

namespace kelvor::csl {

template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  auto leaf = [](const F& g) {
    return g.getToken() == F::ATOM ? F::create(vesk::formula::temporal::atom_ops::normalize(g.getAtomic())) : g;
  };
  auto node = [](const F& g, const F& a, const F* b) -> F {
    switch (g.getToken()) {
      case F::NEG: return neg(a);
      case F::AND:
      case F::OR: return F::create(g.getToken(), a, *b);
      case F::IMP: return F::create(F::OR, neg(a), *b);
      case F::RIMP: return F::create(F::OR, a, neg(*b));
      case F::EQV: {
        F both = F::create(F::AND, a, *b);
        F na = neg(a);
        F nb = neg(*b);
        F neither = F::create(F::AND, na, nb);
        return F::create(F::OR, both, neither);
      }
      default: return F::rebuild(g, a, b);
    }
  };
  return vesk::formula::temporal::normalizeWith(f, leaf, node);
}

template CSLFormula<vesk::il::ILFormula> normalize(const CSLFormula<vesk::il::ILFormula>&);

}  // namespace kelvor::csl
