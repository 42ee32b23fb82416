/*
 * Supplies the interval-specific parts of the shared state rewrites: how one atom is negated and
 * how a leaf reaches normal form. The walk over the connectives is left to the templates, which
 * call back here at the leaves. simplify fixes the order: normalize must come first, because
 * pushNeg throws on any atom other than VAR_IN, and the AND and OR rules then run on its output.
 */
#include "common/formula/ILTransformations.h"

#include "common/exc/Exc.h"
#include "common/formula/ILRules.h"
#include "common/formula/StateRewrites.h"

namespace vesk::il {

namespace {

using T = ILFormula;

// v + 1 that stays at infinity: "at most oo" must not wrap to "below 0".
uint32_t next(uint32_t v) { return v == INFTY ? INFTY : v + 1; }

// [3, oo) turns into [0, 3) and [0, 5) into [5, oo), with no negation left. [2, 5) would leave two
// pieces, so it keeps an explicit NEG around the atom.
ILFormula negAtomic(const ILFormula& atom) {
  Interval i = atom.getInterval();
  if (complementIsSingle(i)) return ILFormula::createVarIn(atom.getName(), complementSingle(i));
  return ILFormula::createNeg(atom);
}

// The atoms and constants in normal form; only NEG and the connectives
// have operands to normalise first.
ILFormula normalizeLeaf(const ILFormula& f) {
  const std::string name = f.getName();
  const uint32_t v = f.getVal();
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_: return f;
    case T::VAR_IN: {
      Interval i = f.getInterval();
      // No count lies in an empty interval, and every count lies in [0, oo), so both become
      // constants.
      if (i.lower >= i.upper) return ILFormula::createConst(T::FALSE_);
      if (i.lower == 0 && i.upper == INFTY) return ILFormula::createConst(T::TRUE_);
      return f;
    }
    // The upper bound is excluded, so "equal to 3" is [3, 4).
    case T::EQ: return ILFormula::createVarIn(name, v, next(v));
    case T::NEQ:
      // Nothing lies below 0, so the lower half would be empty and one atom is enough.
      if (v == 0) return ILFormula::createVarIn(name, 1, INFTY);
      {
        // "Not 3" becomes [0, 3) or [4, oo).
        ILFormula below = ILFormula::createVarIn(name, 0, v);
        ILFormula above = ILFormula::createVarIn(name, next(v), INFTY);
        return ILFormula::createBinary(T::OR, below, above);
      }
    case T::GE:
      if (v == 0) return ILFormula::createConst(T::TRUE_);
      return ILFormula::createVarIn(name, v, INFTY);
    case T::LE: return ILFormula::createVarIn(name, 0, next(v));
    case T::LT:
      if (v == 0) return ILFormula::createConst(T::FALSE_);
      return ILFormula::createVarIn(name, 0, v);
    case T::GT: return ILFormula::createVarIn(name, next(v), INFTY);
    // Connectives are handled by the shared normalize before it calls a leaf, so only an
    // unrecognised token gets here.
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in interval formula");
  }
}

}  // namespace

ILFormula neg(const ILFormula& f) { return vesk::formula::state::negation(f); }

ILFormula normalize(const ILFormula& f) { return vesk::formula::state::normalize(f, normalizeLeaf); }

ILFormula pushNeg(const ILFormula& f) { return vesk::formula::state::pushNeg(f, true, T::VAR_IN, negAtomic); }

ILFormula simplify(const ILFormula& f) {
  return vesk::formula::state::simplifier<ILFormula, AndRule, OrRule>().transform(pushNeg(normalize(f)));
}

}  // namespace vesk::il
