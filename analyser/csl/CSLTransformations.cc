#include "analyser/csl/CSLTransformations.h"

#include <unordered_set>

#include "common/formula/ILFormula.h"

namespace kelvor::csl {

template <class Atom>
CSLFormula<Atom> bothOrNeither(const CSLFormula<Atom>& a, const CSLFormula<Atom>& b) {
  using F = CSLFormula<Atom>;
  F both = F::create(F::AND, a, b);
  F na = neg(a);
  F nb = neg(b);
  F neither = F::create(F::AND, na, nb);
  return F::create(F::OR, both, neither);
}

template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  // The nodes of f that are or hold an equivalence; the walk meets the
  // operands before the node above them.
  std::unordered_set<const vesk::formula::FormulaRep*> holdEquivalence;
  auto holds = [&holdEquivalence](const vesk::formula::FormulaRep* r) {
    return r != nullptr && holdEquivalence.count(r) != 0;
  };
  auto leaf = [](const F& g) {
    return g.getToken() == F::ATOM ? F::create(vesk::formula::temporal::atom_ops::normalize(g.getAtomic())) : g;
  };
  auto node = [&](const F& g, const F& a, const F* b) -> F {
    const vesk::formula::FormulaRep* rep = g.getRep();
    const bool below = holds(rep->getDown()) || holds(rep->getRight());
    if (below || g.getToken() == F::EQV) holdEquivalence.insert(rep);
    switch (g.getToken()) {
      case F::NEG: return neg(a);
      case F::AND:
      case F::OR: return F::create(g.getToken(), a, *b);
      case F::IMP: return F::create(F::OR, neg(a), *b);
      case F::RIMP: return F::create(F::OR, a, neg(*b));
      // Written out, an equivalence doubles its operands; over another
      // equivalence that would double the formula once per operand of a chain.
      case F::EQV: return below ? F::create(F::EQV, a, *b) : bothOrNeither(a, *b);
      default: return F::rebuild(g, a, b);
    }
  };
  return vesk::formula::temporal::normalizeWith(f, leaf, node);
}

template CSLFormula<vesk::il::ILFormula> normalize(const CSLFormula<vesk::il::ILFormula>&);
template CSLFormula<vesk::il::ILFormula> bothOrNeither(const CSLFormula<vesk::il::ILFormula>&,
                                                       const CSLFormula<vesk::il::ILFormula>&);

}  // namespace kelvor::csl
