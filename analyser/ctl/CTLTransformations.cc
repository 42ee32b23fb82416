#include "analyser/ctl/CTLTransformations.h"

#include "analyser/ctl/AtomOps.h"
#include "analyser/ctl/CTLLabel.h"

namespace kelvor::ctl {

namespace {

template <class Atom>
CTLFormula<Atom> downOf(const CTLFormula<Atom>& f) {
  return CTLFormula<Atom>(f.getRep()->getDown());
}

template <class Atom>
CTLFormula<Atom> rightOf(const CTLFormula<Atom>& f) {
  return CTLFormula<Atom>(f.getRep()->getRight());
}

}  // namespace

template <class Atom>
CTLFormula<Atom> neg(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  switch (f.getToken()) {
    case F::NEG: return downOf(f);
    // The negation goes into the state formula, not above it.
    case F::ATOM: return F::create(atom_ops::neg(f.getAtomic()));
    default: return F::create(F::NEG, f);
  }
}

template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  const typename F::TType t = f.getToken();
  if (t == F::ATOM) return F::create(atom_ops::normalize(f.getAtomic()));
  if (t < F::NEG || t > F::FWD_G) return f;  // comparisons and the other leaves
  const F a = normalize(downOf(f));
  if (t == F::NEG) return neg(a);
  const bool binary = f.getRep()->getRight() != nullptr;
  const F b = binary ? normalize(rightOf(f)) : F();
  switch (t) {
    case F::AND:
    case F::OR:
    case F::EU:
    case F::ER:
    case F::FWD_U:
    case F::FWD_G: return F::create(t, a, b);
    case F::XOR: {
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
    case F::AR: {
      F na = neg(a);
      F nb = neg(b);
      return neg(F::create(F::EU, na, nb));
    }
    default: return f;
  }
}

template <class Atom>
CTLFormula<Atom> remRedundantNeg(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  const auto* rep = f.getRep();
  if (f.getToken() == F::NEG) {
    F d = downOf(f);
    if (d.getToken() == F::NEG) return remRedundantNeg(downOf(d));
    if (d.getToken() == F::ATOM) return F::create(atom_ops::simplify(atom_ops::neg(d.getAtomic())));
    return neg(remRedundantNeg(d));
  }
  if (rep->getDown() != nullptr && rep->getRight() != nullptr) {
    F a = remRedundantNeg(downOf(f));
    F b = remRedundantNeg(rightOf(f));
    return F::create(f.getToken(), a, b);
  }
  if (rep->getDown() != nullptr) return F::create(f.getToken(), remRedundantNeg(downOf(f)));
  return f;
}

template <class Atom>
CTLFormula<Atom> simplify_(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  const auto* rep = f.getRep();
  if (rep->getDown() != nullptr && rep->getRight() != nullptr) {
    F a = simplify_(downOf(f));
    F b = simplify_(rightOf(f));
    if (f.getToken() == F::AND) {
      if (isImpliedBy(a, b)) return b;
      if (isImpliedBy(b, a)) return a;
      if (isImpliedBy(remRedundantNeg(neg(a)), b)) return F::create(false);
      if (isImpliedBy(remRedundantNeg(neg(b)), a)) return F::create(false);
      return F::create(F::AND, a, b);
    }
    if (f.getToken() == F::OR) {
      if (isImpliedBy(a, b)) return a;
      if (isImpliedBy(b, a)) return b;
      if (isImpliedBy(a, remRedundantNeg(neg(b)))) return F::create(true);
      if (isImpliedBy(b, remRedundantNeg(neg(a)))) return F::create(true);
      return F::create(F::OR, a, b);
    }
    return F::create(f.getToken(), a, b);
  }
  if (rep->getDown() != nullptr) return F::create(f.getToken(), simplify_(downOf(f)));
  if (f.getToken() == F::ATOM) return F::create(atom_ops::simplify(f.getAtomic()));
  return f;
}

template <class Atom>
CTLFormula<Atom> simplify(const CTLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const CTLFormula<Atom>& x, const CTLFormula<Atom>& y) {
  using F = CTLFormula<Atom>;
  if (x.getRep() == y.getRep()) return true;
  if (x.isTrue()) return true;
  if (y.isFalse()) return true;
  if (x.getToken() == F::AND && isImpliedBy(downOf(x), y) && isImpliedBy(rightOf(x), y)) return true;
  if (x.getToken() == F::OR && (isImpliedBy(downOf(x), y) || isImpliedBy(rightOf(x), y))) return true;
  if (y.getToken() == F::AND && (isImpliedBy(x, downOf(y)) || isImpliedBy(x, rightOf(y)))) return true;
  if (y.getToken() == F::OR && isImpliedBy(x, downOf(y)) && isImpliedBy(x, rightOf(y))) return true;
  return false;
}

template <class Atom>
bool hasFwdOp(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  const typename F::TType t = f.getToken();
  if (t == F::EY || t == F::EH || t == F::FWD_U || t == F::FWD_G) return true;
  const auto* rep = f.getRep();
  if (rep->getDown() != nullptr && hasFwdOp(downOf(f))) return true;
  if (rep->getRight() != nullptr) return hasFwdOp(rightOf(f));
  return false;
}

KELVOR_CTL_TRANSFORMATIONS(, vesk::il::ILFormula)
KELVOR_CTL_TRANSFORMATIONS(, vesk::bl::BLFormula)

}  // namespace kelvor::ctl
