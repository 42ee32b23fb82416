#include "analyser/ltl/LTLTransformations.h"

#include "analyser/ltl/LTLLabel.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

namespace kelvor::ltl {

namespace {

template <class Atom>
LTLFormula<Atom> downOf(const LTLFormula<Atom>& f) {
  return LTLFormula<Atom>(f.getRep()->getDown());
}

template <class Atom>
LTLFormula<Atom> rightOf(const LTLFormula<Atom>& f) {
  return LTLFormula<Atom>(f.getRep()->getRight());
}

template <class Atom>
const LTLLabel<Atom>& labelOf(const LTLFormula<Atom>& f) {
  return static_cast<const LTLLabel<Atom>&>(*f.getRep()->getLabel());
}

// A new node with f's token and f's very bound functions over the given
// operands.
template <class Atom>
LTLFormula<Atom> rebuild(const LTLFormula<Atom>& f, const LTLFormula<Atom>& down, const LTLFormula<Atom>* right) {
  const auto& l = labelOf(f);
  auto* label = new LTLLabel<Atom>(l.getToken(), nullptr, l.getLowerTimeBound(), l.getUpperTimeBound());
  return LTLFormula<Atom>(
      LTLFormula<Atom>::storage_.create(label, down.getRep(), right == nullptr ? nullptr : right->getRep()));
}

template <class Atom>
bool hasBoth(const LTLFormula<Atom>& f) {
  return f.getRep()->getDown() != nullptr && f.getRep()->getRight() != nullptr;
}

}  // namespace

template <class Atom>
LTLFormula<Atom> neg(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  if (f.getToken() == F::NEG) return downOf(f);
  return F::create(F::NEG, f);
}

template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  const auto* rep = f.getRep();
  if (rep->getDown() == nullptr) return f;  // atoms and the other leaves
  const auto t = f.getToken();
  const F a = normalize(downOf(f));
  switch (t) {
    case F::NEG: return neg(a);
    case F::GLOBALLY_T: {
      const auto& l = labelOf(f);
      return neg(F::create(F::FINALLY_T, neg(a), l.getLowerTimeBound(), l.getUpperTimeBound()));
    }
    case F::GLOBALLY: return neg(F::create(F::FINALLY, neg(a)));
    default: break;
  }
  if (rep->getRight() == nullptr) return rebuild(f, a, static_cast<const F*>(nullptr));
  const F b = normalize(rightOf(f));
  if (t == F::AND || t == F::OR) return F::create(t, a, b);
  return rebuild(f, a, &b);
}

template <class Atom>
LTLFormula<Atom> remRedundantNeg(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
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
LTLFormula<Atom> simplify_(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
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
LTLFormula<Atom> simplify(const LTLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const LTLFormula<Atom>& x, const LTLFormula<Atom>& y) {
  using F = LTLFormula<Atom>;
  if (x.getRep() == y.getRep()) return true;
  if (x.isTrue()) return true;
  if (y.isFalse()) return true;
  if (x.getToken() == F::AND && isImpliedBy(downOf(x), y) && isImpliedBy(rightOf(x), y)) return true;
  if (x.getToken() == F::OR && (isImpliedBy(downOf(x), y) || isImpliedBy(rightOf(x), y))) return true;
  if (y.getToken() == F::AND && (isImpliedBy(x, downOf(y)) || isImpliedBy(x, rightOf(y)))) return true;
  if (y.getToken() == F::OR) return isImpliedBy(x, downOf(y)) && isImpliedBy(x, rightOf(y));
  return false;
}

template <class Atom>
bool hasFwdOp(const LTLFormula<Atom>& f) {
  const auto* rep = f.getRep();
  if (rep->getDown() != nullptr && hasFwdOp(downOf(f))) return true;
  if (rep->getRight() != nullptr) return hasFwdOp(rightOf(f));
  return false;
}

KELVOR_LTL_TRANSFORMATIONS(, vesk::il::ILFormula)

}  // namespace kelvor::ltl
