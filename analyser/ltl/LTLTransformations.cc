#include "analyser/ltl/LTLTransformations.h"

#include "analyser/ctl/FormulaRewrites.h"
#include "analyser/ltl/LTLLabel.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

namespace kelvor::ltl {

namespace {

using rewrites::downOf;
using rewrites::rightOf;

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
struct Ops {
  using Formula = LTLFormula<Atom>;
  static Formula neg(const Formula& f) { return ltl::neg(f); }
  static Formula rebuild(const Formula& f, const Formula& down, const Formula* right) {
    return ltl::rebuild(f, down, right);
  }
};

}  // namespace

template <class Atom>
LTLFormula<Atom> neg(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  if (f.getToken() == F::NEG) return downOf(f);
  return F::create(F::NEG, f);
}

// The operands are normalised down first, then right, each on the heap.
template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, F>;
  auto step = [](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    const auto* rep = g.getRep();
    if (rep->getDown() == nullptr) return S::done(g);  // atoms and the other leaves
    const auto t = g.getToken();
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    if (!fr.haveA) {
      const F& a = *sub;
      switch (t) {
        case F::NEG: return S::done(neg(a));
        case F::GLOBALLY_T: {
          const auto& l = labelOf(g);
          return S::done(neg(F::create(F::FINALLY_T, neg(a), l.getLowerTimeBound(), l.getUpperTimeBound())));
        }
        case F::GLOBALLY: return S::done(neg(F::create(F::FINALLY, neg(a))));
        default: break;
      }
      if (rep->getRight() == nullptr) return S::done(rebuild(g, a, static_cast<const F*>(nullptr)));
      fr.a = a;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    if (t == F::AND || t == F::OR) return S::done(F::create(t, fr.a, *sub));
    return S::done(rebuild(g, fr.a, sub));
  };
  return vesk::formula::recurseOnHeap<F>(Frame{f}, step);
}

template <class Atom>
LTLFormula<Atom> remRedundantNeg(const LTLFormula<Atom>& f) {
  return rewrites::remRedundantNeg<Ops<Atom>>(f);
}

template <class Atom>
LTLFormula<Atom> simplify_(const LTLFormula<Atom>& f) {
  return rewrites::simplify_<Ops<Atom>>(f);
}

template <class Atom>
LTLFormula<Atom> simplify(const LTLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const LTLFormula<Atom>& x, const LTLFormula<Atom>& y) {
  return rewrites::isImpliedBy(x, y);
}

template <class Atom>
bool hasFwdOp(const LTLFormula<Atom>&) {
  return false;  // LTL has no forward operators
}

KELVOR_LTL_TRANSFORMATIONS(, vesk::il::ILFormula)

}  // namespace kelvor::ltl
