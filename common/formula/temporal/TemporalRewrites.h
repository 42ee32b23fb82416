// The rewrites that the temporal logics share: the normal-form walk, the
// negation into atoms, double-negation removal, the implication test and
// the simplification built on it. Each logic gives its own normalize (and
// may give its own neg) beside its formula class, found through the
// formula's type; the rest is the same up to the token set. Every rewrite makes new nodes
// and leaves its input as it was; pending operands wait on the heap, since
// a formula is as deep as its text is long.
#pragma once

#include <cstdint>
#include <vector>

#include "common/exc/Interrupt.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ImpliedBy.h"
#include "common/formula/Operands.h"
#include "common/formula/temporal/AtomOps.h"

namespace vesk::formula::temporal {

// Ctrl-C ends a long rewrite; the flag is looked at every few thousand nodes.
class Poll {
 public:
  void operator()() {
    if ((++steps_ & 4095u) == 0) VESK_POLL_INTERRUPT();
  }

 private:
  uint32_t steps_ = 0;
};

// The walk of a normal form: the operands first, down then right. leaf(f)
// gives the normal form of a node without operands, node(f, a, b) that of a
// node over the normal forms a and b of its operands (b null for a node
// with one operand).
template <class F, class Leaf, class Node>
F normalizeWith(const F& f, Leaf&& leaf, Node&& node) {
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = Step<Frame, F>;
  Poll poll;
  auto step = [&](Frame& fr, const F* sub) -> S {
    const FormulaRep* rep = fr.f.getRep();
    if (rep->getDown() == nullptr) return S::done(leaf(fr.f));
    if (sub == nullptr) {
      poll();
      return S::call(Frame{downOf(fr.f)});
    }
    if (rep->getRight() == nullptr) return S::done(node(fr.f, *sub, static_cast<const F*>(nullptr)));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(fr.f)});
    }
    return S::done(node(fr.f, fr.a, sub));
  };
  return recurseOnHeap<F>(Frame{f}, step);
}

// The rewrites as the logics offer them: each logic's namespace nominates
// this one, and a logic's own neg or normalize (found through the
// formula's type) goes before the ones here.
inline namespace rewrites {

// The negation goes into the state formula, not above it.
template <class F>
requires requires {
  F::NEG;
  F::ATOM;
}
F neg(const F& f) {
  switch (f.getToken()) {
    case F::NEG: return downOf(f);
    case F::ATOM: return F::create(atom_ops::neg(f.getAtomic()));
    default: return F::create(F::NEG, f);
  }
}

// Whether x is implied by y; nodes are equal only when they are the same.
// Called qualified: the state logics' test of the same name is found
// through the formula's base class too.
template <class F>
bool isImpliedBy(const F& x, const F& y) {
  return isImpliedByWith(
      x, y, [](const F& f) { return f.isTrue(); }, [](const F& f) { return f.isFalse(); });
}

template <class F>
F remRedundantNeg(const F& f) {
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = Step<Frame, F>;
  Poll poll;
  auto step = [&poll](Frame& fr, const F* sub) -> S {
    if (sub == nullptr) {
      poll();
      // Double negations cancel without a frame of their own.
      while (fr.f.getToken() == F::NEG && downOf(fr.f).getToken() == F::NEG) fr.f = downOf(downOf(fr.f));
    }
    const F& g = fr.f;
    if (g.getToken() == F::NEG) {
      if (sub != nullptr) return S::done(neg(*sub));
      const F c = downOf(g);
      if (c.getToken() == F::ATOM) return S::done(F::create(atom_ops::simplify(atom_ops::neg(c.getAtomic()))));
      return S::call(Frame{c});
    }
    if (g.getRep()->getDown() == nullptr) return S::done(g);
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    if (g.getRep()->getRight() == nullptr) return S::done(F::rebuild(g, *sub, nullptr));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(F::rebuild(g, fr.a, sub));
  };
  return recurseOnHeap<F>(Frame{f}, step);
}

template <class F>
F simplify_(const F& f) {
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = Step<Frame, F>;
  auto negated = [](const F& g) { return temporal::remRedundantNeg(neg(g)); };
  auto combine = [&negated](const F& g, const F& a, const F& b) -> F {
    if (g.getToken() == F::AND) {
      if (temporal::isImpliedBy(a, b)) return b;
      if (temporal::isImpliedBy(b, a)) return a;
      if (temporal::isImpliedBy(negated(a), b)) return F::create(false);
      if (temporal::isImpliedBy(negated(b), a)) return F::create(false);
      return F::create(F::AND, a, b);
    }
    if (g.getToken() == F::OR) {
      if (temporal::isImpliedBy(a, b)) return a;
      if (temporal::isImpliedBy(b, a)) return b;
      if (temporal::isImpliedBy(a, negated(b))) return F::create(true);
      if (temporal::isImpliedBy(b, negated(a))) return F::create(true);
      return F::create(F::OR, a, b);
    }
    return F::rebuild(g, a, &b);
  };
  Poll poll;
  auto step = [&](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    const FormulaRep* rep = g.getRep();
    if (rep->getDown() == nullptr) {
      if (g.getToken() == F::ATOM) return S::done(F::create(atom_ops::simplify(g.getAtomic())));
      return S::done(g);
    }
    if (sub == nullptr) {
      poll();
      return S::call(Frame{downOf(g)});
    }
    if (rep->getRight() == nullptr) return S::done(F::rebuild(g, *sub, nullptr));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(combine(g, fr.a, *sub));
  };
  return recurseOnHeap<F>(Frame{f}, step);
}

template <class F>
F simplify(const F& f) {
  return temporal::simplify_(temporal::remRedundantNeg(normalize(f)));
}

// Whether a node of f has one of the logic's forward operators (F::kForward).
template <class F>
bool hasFwdOp(const F& f) {
  std::vector<const FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const FormulaRep* rep = pending.back();
    pending.pop_back();
    if (F::kForward.has(F(rep).getToken())) return true;
    if (rep->getRight() != nullptr) pending.push_back(rep->getRight());
    if (rep->getDown() != nullptr) pending.push_back(rep->getDown());
  }
  return false;
}

}  // namespace rewrites

}  // namespace vesk::formula::temporal
