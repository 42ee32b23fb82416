// The rewrites that CTL, CSL and LTL formulas share: double-negation
// removal, the implication test and the simplification built on it. They
// differ only in how a node is made again over new operands and in what
// negation does, which the caller's Ops gives:
//   using Formula = ...;
//   static Formula neg(const Formula&);
//   static Formula rebuild(const Formula& f, const Formula& down, const Formula* right);
#pragma once

#include "analyser/ctl/AtomOps.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ImpliedBy.h"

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
  return vesk::formula::isImpliedByWith(
      x, y, [](const F& f) { return f.isTrue(); }, [](const F& f) { return f.isFalse(); });
}

// The rewrites below keep their pending operands on the heap: a formula is
// as deep as its text is long.

template <class Ops>
typename Ops::Formula remRedundantNeg(const typename Ops::Formula& f) {
  using F = typename Ops::Formula;
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, F>;
  auto step = [](Frame& fr, const F* sub) -> S {
    if (sub == nullptr) {
      // Double negations cancel without a frame of their own.
      while (fr.f.getToken() == F::NEG && downOf(fr.f).getToken() == F::NEG) fr.f = downOf(downOf(fr.f));
    }
    const F& g = fr.f;
    if (g.getToken() == F::NEG) {
      if (sub != nullptr) return S::done(Ops::neg(*sub));
      const F c = downOf(g);
      if (c.getToken() == F::ATOM)
        return S::done(F::create(ctl::atom_ops::simplify(ctl::atom_ops::neg(c.getAtomic()))));
      return S::call(Frame{c});
    }
    if (g.getRep()->getDown() == nullptr) return S::done(g);
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    if (!hasBoth(g)) return S::done(Ops::rebuild(g, *sub, nullptr));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(Ops::rebuild(g, fr.a, sub));
  };
  return vesk::formula::recurseOnHeap<F>(Frame{f}, step);
}

template <class Ops>
typename Ops::Formula simplify_(const typename Ops::Formula& f) {
  using F = typename Ops::Formula;
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, F>;
  auto negated = [](const F& g) { return rewrites::remRedundantNeg<Ops>(Ops::neg(g)); };
  auto combine = [&negated](const F& g, const F& a, const F& b) -> F {
    if (g.getToken() == F::AND) {
      if (rewrites::isImpliedBy(a, b)) return b;
      if (rewrites::isImpliedBy(b, a)) return a;
      if (rewrites::isImpliedBy(negated(a), b)) return F::create(false);
      if (rewrites::isImpliedBy(negated(b), a)) return F::create(false);
      return F::create(F::AND, a, b);
    }
    if (g.getToken() == F::OR) {
      if (rewrites::isImpliedBy(a, b)) return a;
      if (rewrites::isImpliedBy(b, a)) return b;
      if (rewrites::isImpliedBy(a, negated(b))) return F::create(true);
      if (rewrites::isImpliedBy(b, negated(a))) return F::create(true);
      return F::create(F::OR, a, b);
    }
    return Ops::rebuild(g, a, &b);
  };
  auto step = [&combine](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    if (g.getRep()->getDown() == nullptr) {
      if (g.getToken() == F::ATOM) return S::done(F::create(ctl::atom_ops::simplify(g.getAtomic())));
      return S::done(g);
    }
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    if (!hasBoth(g)) return S::done(Ops::rebuild(g, *sub, nullptr));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(combine(g, fr.a, *sub));
  };
  return vesk::formula::recurseOnHeap<F>(Frame{f}, step);
}

}  // namespace kelvor::rewrites
