#include "analyser/csl/CSLTransformations.h"

#include "analyser/csl/CSLLabel.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

namespace kelvor::csl {

namespace {

template <class Atom>
CSLFormula<Atom> downOf(const CSLFormula<Atom>& f) {
  return CSLFormula<Atom>(f.getRep()->getDown());
}

template <class Atom>
CSLFormula<Atom> rightOf(const CSLFormula<Atom>& f) {
  return CSLFormula<Atom>(f.getRep()->getRight());
}

// A new node whose label equals f's (token, name, the same bound functions)
// over the given operands.
template <class Atom>
CSLFormula<Atom> rebuild(const CSLFormula<Atom>& f, const CSLFormula<Atom>& down, const CSLFormula<Atom>* right) {
  const auto& l = static_cast<const CSLLabel<Atom>&>(*f.getRep()->getLabel());
  auto* label = new CSLLabel<Atom>(l.getToken(), nullptr, l.getName(), l.getLowerTimeBound(),
                                   l.getUpperTimeBound(), l.getLowerRewardBound(), l.getUpperRewardBound());
  return CSLFormula<Atom>(
      CSLFormula<Atom>::storage_.create(label, down.getRep(), right == nullptr ? nullptr : right->getRep()));
}

template <class Atom>
bool hasBoth(const CSLFormula<Atom>& f) {
  return f.getRep()->getDown() != nullptr && f.getRep()->getRight() != nullptr;
}

}  // namespace

template <class Atom>
CSLFormula<Atom> neg(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  switch (f.getToken()) {
    case F::NEG: return downOf(f);
    // The negation goes into the state formula, not above it.
    case F::ATOM: return F::create(vesk::il::neg(f.getAtomic()));
    default: return F::create(F::NEG, f);
  }
}

template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  const auto t = f.getToken();
  if (t == F::ATOM) return F::create(vesk::il::normalize(f.getAtomic()));
  const auto* rep = f.getRep();
  if (rep->getDown() == nullptr) return f;  // the other leaves
  const F a = normalize(downOf(f));
  if (t == F::NEG) return neg(a);
  if (rep->getRight() == nullptr) return rebuild(f, a, static_cast<const F*>(nullptr));
  const F b = normalize(rightOf(f));
  switch (t) {
    case F::AND:
    case F::OR: return F::create(t, a, b);
    case F::IMP: return F::create(F::OR, neg(a), b);
    case F::RIMP: return F::create(F::OR, a, neg(b));
    case F::EQV: {
      F both = F::create(F::AND, a, b);
      F na = neg(a);
      F nb = neg(b);
      F neither = F::create(F::AND, na, nb);
      return F::create(F::OR, both, neither);
    }
    default: return rebuild(f, a, &b);
  }
}

template <class Atom>
CSLFormula<Atom> remRedundantNeg(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  if (f.getToken() == F::NEG) {
    const F c = downOf(f);
    if (c.getToken() == F::NEG) return remRedundantNeg(downOf(c));
    if (c.getToken() == F::ATOM) return F::create(vesk::il::simplify(vesk::il::neg(c.getAtomic())));
    return neg(remRedundantNeg(c));
  }
  if (hasBoth(f)) {
    const F a = remRedundantNeg(downOf(f));
    const F b = remRedundantNeg(rightOf(f));
    return rebuild(f, a, &b);
  }
  if (f.getRep()->getDown() != nullptr) return rebuild(f, remRedundantNeg(downOf(f)), static_cast<const F*>(nullptr));
  return f;
}

template <class Atom>
CSLFormula<Atom> simplify_(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  if (hasBoth(f)) {
    const F a = simplify_(downOf(f));
    const F b = simplify_(rightOf(f));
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
    return rebuild(f, a, &b);
  }
  if (f.getRep()->getDown() != nullptr) return rebuild(f, simplify_(downOf(f)), static_cast<const F*>(nullptr));
  if (f.getToken() == F::ATOM) return F::create(vesk::il::simplify(f.getAtomic()));
  return f;
}

template <class Atom>
CSLFormula<Atom> simplify(const CSLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const CSLFormula<Atom>& x, const CSLFormula<Atom>& y) {
  using F = CSLFormula<Atom>;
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
bool hasFwdOp(const CSLFormula<Atom>&) {
  return false;  // CSL has no forward operators
}

KELVOR_CSL_TRANSFORMATIONS(, vesk::il::ILFormula)

}  // namespace kelvor::csl
