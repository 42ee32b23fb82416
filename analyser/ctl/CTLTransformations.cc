/*
 * Rewrites CTL formulas into a smaller set of operators. Leaves are handled first by a function of
 * their own; each inner node is then rebuilt from its already normalized operands. The universal
 * operators become negated existential ones, and the derived connectives become conjunctions and
 * disjunctions.
 */
#include "analyser/ctl/CTLTransformations.h"

#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"

namespace kelvor::ctl {

namespace {

// The normal form of a node over the normal forms a and b of its operands
// (b only for the binary operators).
template <class Atom>
CTLFormula<Atom> normalizeNode(const CTLFormula<Atom>& f, const CTLFormula<Atom>& a, const CTLFormula<Atom>* second) {
  using F = CTLFormula<Atom>;
  // Stays an empty formula for unary operators, so only the cases of binary operators may use b.
  const F b = second == nullptr ? F() : *second;
  const typename F::TType t = f.getToken();
  switch (t) {
    case F::NEG: return neg(a);
    case F::AND:
    case F::OR:
    case F::EU:
    case F::ER:
    case F::FWD_U:
    case F::FWD_G: return F::create(t, a, b);
    case F::XOR: {
      // C++ leaves the evaluation order of call arguments open; the named intermediate results
      // here and below fix the order in which nodes are made.
      F nb = neg(b);
      F left = F::create(F::AND, a, nb);
      F na = neg(a);
      F right = F::create(F::AND, na, b);
      return F::create(F::OR, left, right);
    }
    case F::IMP: return F::create(F::OR, neg(a), b);
    case F::RIMP: return F::create(F::OR, a, neg(b));
    case F::EQV: {
      F both = F::create(F::AND, a, b);
      F na = neg(a);
      F nb = neg(b);
      F neither = F::create(F::AND, na, nb);
      return F::create(F::OR, both, neither);
    }
    case F::EX:
    case F::EG:
    case F::EY:
    case F::EH: return F::create(t, a);
    case F::AX: return neg(F::create(F::EX, neg(a)));
    // A [a U b] fails in two ways: b never comes on some path, which is EG ~b, or a path reaches a
    // state with neither a nor b before any b, which is E [~b U (~a & ~b)]. Both are negated and
    // joined.
    case F::AU: {
      F na = neg(a);
      F nb = neg(b);
      F neither = F::create(F::AND, na, nb);
      F left = neg(F::create(F::EU, nb, neither));
      F right = neg(F::create(F::EG, nb));
      return F::create(F::AND, left, right);
    }
    case F::EF: {
      F top = F::create(true);
      return F::create(F::EU, top, a);
    }
    case F::AF: return neg(F::create(F::EG, neg(a)));
    case F::AG: {
      F top = F::create(true);
      F na = neg(a);
      return neg(F::create(F::EU, top, na));
    }
    // Release is the dual of until: A [a R b] becomes ~E [~a U ~b]. ER has no such rewriting and
    // is kept above.
    case F::AR: {
      F na = neg(a);
      F nb = neg(b);
      return neg(F::create(F::EU, na, nb));
    }
    default: return f;  // a comparison stays as it is
  }
}

}  // namespace

template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  // Only atoms are rewritten, through their own state-formula normalization; another leaf, such as
  // a comparison, comes back as the same node.
  auto leaf = [](const F& g) {
    return g.getToken() == F::ATOM ? F::create(vesk::formula::temporal::atom_ops::normalize(g.getAtomic())) : g;
  };
  return vesk::formula::temporal::normalizeWith(f, leaf, normalizeNode<Atom>);
}

template CTLFormula<vesk::il::ILFormula> normalize(const CTLFormula<vesk::il::ILFormula>&);
template CTLFormula<vesk::bl::BLFormula> normalize(const CTLFormula<vesk::bl::BLFormula>&);

}  // namespace kelvor::ctl
