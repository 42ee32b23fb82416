#include "analyser/ltl/LTLTransformations.h"

#include "analyser/ctl/FormulaRewrites.h"
#include "analyser/ltl/LTLLabel.h"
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
bool hasFwdOp(const LTLFormula<Atom>& f) {
  const auto* rep = f.getRep();
  if (rep->getDown() != nullptr && hasFwdOp(downOf(f))) return true;
  if (rep->getRight() != nullptr) return hasFwdOp(rightOf(f));
  return false;
}

KELVOR_LTL_TRANSFORMATIONS(, vesk::il::ILFormula)

}  // namespace kelvor::ltl
