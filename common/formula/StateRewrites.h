// The rewrites that the state logics (the interval and the boolean
// formulas) share: negation, the normal form over negation, conjunction
// and disjunction, pushing negations down to the atoms, and the
// simplifications of a conjunction and a disjunction. F names its tokens
// FALSE_, TRUE_, NEG, AND, OR, IMP, RIMP and EQV and makes its nodes by
// createConst, createNeg and createBinary. Pending operands wait on the
// heap, since a formula is as deep as its text is long.
#pragma once

#include <optional>

#include "common/exc/Exc.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ImpliedBy.h"
#include "common/formula/Operands.h"
#include "common/formula/Transformer.h"

namespace vesk::formula::state {

// The constants flip, a negation goes, anything else gets one.
template <class F>
F negation(const F& f) {
  switch (f.getToken()) {
    case F::NEG: return downOf(f);
    case F::TRUE_: return F::createConst(F::FALSE_);
    case F::FALSE_: return F::createConst(F::TRUE_);
    default: return F::createNeg(f);
  }
}

// Only the constants, the atoms, negation, conjunction and disjunction
// remain; leaf(f) gives the normal form of a node that is no connective
// (and refuses an unknown token).
template <class F, class Leaf>
F normalize(const F& f, Leaf&& leaf) {
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = Step<Frame, F>;
  auto step = [&leaf](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    switch (g.getToken()) {
      case F::NEG:
        if (sub == nullptr) return S::call({downOf(g)});
        return S::done(F::createNeg(*sub));
      case F::AND:
      case F::OR:
      case F::IMP:
      case F::RIMP:
      case F::EQV: break;
      default: return S::done(leaf(g));
    }
    if (sub == nullptr) return S::call({downOf(g)});
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call({rightOf(g)});
    }
    const F& na = fr.a;
    const F& nb = *sub;
    switch (g.getToken()) {
      case F::IMP: {
        F notA = F::createNeg(na);
        return S::done(F::createBinary(F::OR, notA, nb));
      }
      case F::RIMP: {
        F notB = F::createNeg(nb);
        return S::done(F::createBinary(F::OR, na, notB));
      }
      case F::EQV: {
        F both = F::createBinary(F::AND, na, nb);
        F notA = F::createNeg(na);
        F notB = F::createNeg(nb);
        F neither = F::createBinary(F::AND, notA, notB);
        return S::done(F::createBinary(F::OR, both, neither));
      }
      default: return S::done(F::createBinary(g.getToken(), na, nb));
    }
  };
  return recurseOnHeap<F>(Frame{f}, step);
}

// Negations of a normal form moved down to the atoms (of the token atom):
// positive tells whether f stands under an even number of them, and
// negAtom(a) gives the negation of an atom a.
template <class F, class NegAtom>
F pushNeg(const F& f, bool positive, typename F::TType atom, NegAtom&& negAtom) {
  // The formula, its side of the negations, and the rewritten down operand
  // once there is one.
  struct Frame {
    F f;
    bool positive;
    F a{};
    bool haveA = false;
  };
  using S = Step<Frame, F>;
  auto step = [atom, &negAtom](Frame& fr, const F* sub) -> S {
    if (sub == nullptr) {
      while (fr.f.getToken() == F::NEG) {
        fr.f = downOf(fr.f);
        fr.positive = !fr.positive;
      }
    }
    const F& g = fr.f;
    const typename F::TType t = g.getToken();
    if (t == atom) return S::done(fr.positive ? g : negAtom(g));
    switch (t) {
      case F::FALSE_: return S::done(fr.positive ? g : F::createConst(F::TRUE_));
      case F::TRUE_: return S::done(fr.positive ? g : F::createConst(F::FALSE_));
      case F::AND:
      case F::OR: break;
      default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
    }
    if (sub == nullptr) return S::call({downOf(g), fr.positive});
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call({rightOf(g), fr.positive});
    }
    const typename F::TType op = fr.positive ? t : (t == F::AND ? F::OR : F::AND);
    return S::done(F::createBinary(op, fr.a, *sub));
  };
  return recurseOnHeap<F>(Frame{f, positive}, step);
}

// The simplifications of a conjunction or a disjunction of a and b that
// hold in every state logic: an operand that the other one implies (for a
// disjunction: that implies the other one) stands for both, then merge()
// may join two atoms, and an operand whose negation the other one implies
// makes the constant. negated(x) is the logic's negation pushed down.
// Nothing when none applies.
template <class F, class Negated, class Merge>
std::optional<F> simplifyConnective(bool conjunction, const F& a, const F& b, Negated&& negated, Merge&& merge) {
  if (isImpliedBy(a, b)) return conjunction ? b : a;
  if (isImpliedBy(b, a)) return conjunction ? a : b;
  if (std::optional<F> merged = merge()) return merged;
  if (conjunction ? isImpliedBy(negated(a), b) || isImpliedBy(negated(b), a)
                  : isImpliedBy(a, negated(b)) || isImpliedBy(b, negated(a)))
    return F::createConst(conjunction ? F::FALSE_ : F::TRUE_);
  return std::nullopt;
}

// The simplifier of a logic: its conjunction and disjunction rules in one
// pass over the formula. Lives to the end of the process with the rules'
// caches.
template <class F, class AndRule, class OrRule>
Transformer<F>& simplifier() {
  static Transformer<F>* tr = [] {
    auto* t = new Transformer<F>;
    t->addBinaryRule(std::make_shared<AndRule>());
    t->addBinaryRule(std::make_shared<OrRule>());
    return t;
  }();
  return *tr;
}

}  // namespace vesk::formula::state
