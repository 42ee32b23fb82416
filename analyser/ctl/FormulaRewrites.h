// The rewrites that CTL, CSL and LTL formulas share: double-negation
// removal, the implication test and the simplification built on it. They
// differ only in how a node is made again over new operands and in what
// negation does, which the caller's Ops gives:
//   using Formula = ...;
//   static Formula neg(const Formula&);
//   static Formula rebuild(const Formula& f, const Formula& down, const Formula* right);
#pragma once

#include "analyser/ctl/AtomOps.h"

namespace kelvor::rewrites {

template <class F>
F downOf(const F& f) {
  return F(f.getRep()->getDown());
}

template <class F>
F rightOf(const F& f) {
  return F(f.getRep()->getRight());
}

template <class F>
bool hasBoth(const F& f) {
  return f.getRep()->getDown() != nullptr && f.getRep()->getRight() != nullptr;
}

// The negation goes into the state formula, not above it.
template <class F>
F negIntoAtom(const F& f) {
  switch (f.getToken()) {
    case F::NEG: return downOf(f);
    case F::ATOM: return F::create(ctl::atom_ops::neg(f.getAtomic()));
    default: return F::create(F::NEG, f);
  }
}

// Whether x is implied by y; nodes are equal only when they are the same.
template <class F>
bool isImpliedBy(const F& x, const F& y) {
  auto implied = [](const F& a, const F& b) { return rewrites::isImpliedBy(a, b); };
  if (x.getRep() == y.getRep()) return true;
  if (x.isTrue()) return true;
  if (y.isFalse()) return true;
  if (x.getToken() == F::AND && implied(downOf(x), y) && implied(rightOf(x), y)) return true;
  if (x.getToken() == F::OR && (implied(downOf(x), y) || implied(rightOf(x), y))) return true;
  if (y.getToken() == F::AND && (implied(x, downOf(y)) || implied(x, rightOf(y)))) return true;
  if (y.getToken() == F::OR && implied(x, downOf(y)) && implied(x, rightOf(y))) return true;
  return false;
}

template <class Ops>
typename Ops::Formula remRedundantNeg(const typename Ops::Formula& f) {
  using F = typename Ops::Formula;
  if (f.getToken() == F::NEG) {
    const F c = downOf(f);
    if (c.getToken() == F::NEG) return rewrites::remRedundantNeg<Ops>(downOf(c));
    if (c.getToken() == F::ATOM) return F::create(ctl::atom_ops::simplify(ctl::atom_ops::neg(c.getAtomic())));
    return Ops::neg(rewrites::remRedundantNeg<Ops>(c));
  }
  if (hasBoth(f)) {
    const F a = rewrites::remRedundantNeg<Ops>(downOf(f));
    const F b = rewrites::remRedundantNeg<Ops>(rightOf(f));
    return Ops::rebuild(f, a, &b);
  }
  if (f.getRep()->getDown() != nullptr) return Ops::rebuild(f, rewrites::remRedundantNeg<Ops>(downOf(f)), nullptr);
  return f;
}

template <class Ops>
typename Ops::Formula simplify_(const typename Ops::Formula& f) {
  using F = typename Ops::Formula;
  auto negated = [](const F& g) { return rewrites::remRedundantNeg<Ops>(Ops::neg(g)); };
  if (hasBoth(f)) {
    const F a = rewrites::simplify_<Ops>(downOf(f));
    const F b = rewrites::simplify_<Ops>(rightOf(f));
    if (f.getToken() == F::AND) {
      if (rewrites::isImpliedBy(a, b)) return b;
      if (rewrites::isImpliedBy(b, a)) return a;
      if (rewrites::isImpliedBy(negated(a), b)) return F::create(false);
      if (rewrites::isImpliedBy(negated(b), a)) return F::create(false);
      return F::create(F::AND, a, b);
    }
    if (f.getToken() == F::OR) {
      if (rewrites::isImpliedBy(a, b)) return a;
      if (rewrites::isImpliedBy(b, a)) return b;
      if (rewrites::isImpliedBy(a, negated(b))) return F::create(true);
      if (rewrites::isImpliedBy(b, negated(a))) return F::create(true);
      return F::create(F::OR, a, b);
    }
    return Ops::rebuild(f, a, &b);
  }
  if (f.getRep()->getDown() != nullptr) return Ops::rebuild(f, rewrites::simplify_<Ops>(downOf(f)), nullptr);
  if (f.getToken() == F::ATOM) return F::create(ctl::atom_ops::simplify(f.getAtomic()));
  return f;
}

}  // namespace kelvor::rewrites
