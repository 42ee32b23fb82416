#include "analyser/ctl/CTLTransformations.h"

#include <vector>

#include "analyser/ctl/AtomOps.h"
#include "analyser/ctl/CTLLabel.h"
#include "analyser/ctl/FormulaRewrites.h"
#include "common/formula/HeapRecursion.h"

namespace kelvor::ctl {

namespace {

using rewrites::downOf;
using rewrites::rightOf;

// CTL labels carry nothing beyond the token that a rewrite must keep.
template <class Atom>
struct Ops {
  using Formula = CTLFormula<Atom>;
  static Formula neg(const Formula& f) { return ctl::neg(f); }
  static Formula rebuild(const Formula& f, const Formula& down, const Formula* right) {
    return right == nullptr ? Formula::create(f.getToken(), down) : Formula::create(f.getToken(), down, *right);
  }
};

}  // namespace

template <class Atom>
CTLFormula<Atom> neg(const CTLFormula<Atom>& f) {
  return rewrites::negIntoAtom(f);
}

namespace {

// The normal form of a node over the normal forms a and b of its operands
// (b only for the binary operators).
template <class Atom>
CTLFormula<Atom> normalizeNode(typename CTLFormula<Atom>::TType t, const CTLFormula<Atom>& a, const CTLFormula<Atom>& b,
                               const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  switch (t) {
    case F::NEG: return neg(a);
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

}  // namespace

// The operands are normalised down first, then right, each on the heap.
template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  struct Frame {
    F f;
    F a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, F>;
  auto step = [](Frame& fr, const F* sub) -> S {
    const F& g = fr.f;
    const typename F::TType t = g.getToken();
    if (t == F::ATOM) return S::done(F::create(atom_ops::normalize(g.getAtomic())));
    if (t < F::NEG || t > F::FWD_G) return S::done(g);  // comparisons and the other leaves
    if (sub == nullptr) return S::call(Frame{downOf(g)});
    const bool binary = t != F::NEG && g.getRep()->getRight() != nullptr;
    if (!binary) return S::done(normalizeNode(t, *sub, F(), g));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{rightOf(g)});
    }
    return S::done(normalizeNode(t, fr.a, *sub, g));
  };
  return vesk::formula::recurseOnHeap<F>(Frame{f}, step);
}

template <class Atom>
CTLFormula<Atom> remRedundantNeg(const CTLFormula<Atom>& f) {
  return rewrites::remRedundantNeg<Ops<Atom>>(f);
}

template <class Atom>
CTLFormula<Atom> simplify_(const CTLFormula<Atom>& f) {
  return rewrites::simplify_<Ops<Atom>>(f);
}

template <class Atom>
CTLFormula<Atom> simplify(const CTLFormula<Atom>& f) {
  return simplify_(remRedundantNeg(normalize(f)));
}

template <class Atom>
bool isImpliedBy(const CTLFormula<Atom>& x, const CTLFormula<Atom>& y) {
  return rewrites::isImpliedBy(x, y);
}

template <class Atom>
bool hasFwdOp(const CTLFormula<Atom>& f) {
  using F = CTLFormula<Atom>;
  std::vector<const vesk::formula::FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const vesk::formula::FormulaRep* rep = pending.back();
    pending.pop_back();
    const typename F::TType t = F(rep).getToken();
    if (t == F::EY || t == F::EH || t == F::FWD_U || t == F::FWD_G) return true;
    if (rep->getRight() != nullptr) pending.push_back(rep->getRight());
    if (rep->getDown() != nullptr) pending.push_back(rep->getDown());
  }
  return false;
}

KELVOR_CTL_TRANSFORMATIONS(, vesk::il::ILFormula)
KELVOR_CTL_TRANSFORMATIONS(, vesk::bl::BLFormula)

}  // namespace kelvor::ctl
