#include "analyser/csl/CSLTransformations.h"

#include "analyser/csl/CSLLabel.h"
#include "analyser/ctl/FormulaRewrites.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

namespace kelvor::csl {

namespace {

using rewrites::downOf;
using rewrites::rightOf;

// A new node whose label equals f's (token, name, the same bound functions)
// over the given operands.
template <class Atom>
CSLFormula<Atom> rebuild(const CSLFormula<Atom>& f, const CSLFormula<Atom>& down, const CSLFormula<Atom>* right) {
  const auto& l = static_cast<const CSLLabel<Atom>&>(*f.getRep()->getLabel());
  auto* label = new CSLLabel<Atom>(l.getToken(), nullptr, l.getName(), l.getLowerTimeBound(), l.getUpperTimeBound(),
                                   l.getLowerRewardBound(), l.getUpperRewardBound());
  return CSLFormula<Atom>(
      CSLFormula<Atom>::storage_.create(label, down.getRep(), right == nullptr ? nullptr : right->getRep()));
}

template <class Atom>
struct Ops {
  using Formula = CSLFormula<Atom>;
  static Formula neg(const Formula& f) { return csl::neg(f); }
  static Formula rebuild(const Formula& f, const Formula& down, const Formula* right) {
    return csl::rebuild(f, down, right);
  }
};

}  // namespace

template <class Atom>
CSLFormula<Atom> neg(const CSLFormula<Atom>& f) {
  return rewrites::negIntoAtom(f);
}

namespace {

// The normal form of a binary node over the normal forms of its operands.
template <class Atom>
CSLFormula<Atom> normalizeBinary(const CSLFormula<Atom>& f, const CSLFormula<Atom>& a, const CSLFormula<Atom>& b) {
  using F = CSLFormula<Atom>;
  const auto t = f.getToken();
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

}  // namespace

// The operands are normalised down first, then right, each on the heap.
template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f) {
  using F = CSLFormula<Atom>;
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, F>;
  auto step = [](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    const auto t = g.getToken();
    if (t == F::ATOM) return S::done(F::create(vesk::il::normalize(g.getAtomic())));
    const auto* rep = g.getRep();
    if (rep->getDown() == nullptr) return S::done(g);  // the other leaves
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    if (t == F::NEG) return S::done(neg(*sub));
    if (rep->getRight() == nullptr) return S::done(rebuild(g, *sub, static_cast<const F*>(nullptr)));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(normalizeBinary(g, fr.a, *sub));
  };
  return vesk::formula::recurseOnHeap<F>(Frame{f}, step);
}

template <class Atom>
CSLFormula<Atom> remRedundantNeg(const CSLFormula<Atom>& f) {
  return rewrites::remRedundantNeg<Ops<Atom>>(f);
}

template <class Atom>
CSLFormula<Atom> simplify_(const CSLFormula<Atom>& f) {
  return rewrites::simplify_<Ops<Atom>>(f);
}

template <class Atom>
CSLFormula<Atom> simplify(const CSLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const CSLFormula<Atom>& x, const CSLFormula<Atom>& y) {
  return rewrites::isImpliedBy(x, y);
}

template <class Atom>
bool hasFwdOp(const CSLFormula<Atom>&) {
  return false;  // CSL has no forward operators
}

KELVOR_CSL_TRANSFORMATIONS(, vesk::il::ILFormula)

}  // namespace kelvor::csl
