#include "common/formula/ILTransformations.h"

#include <memory>

#include "common/exc/Exc.h"
#include "common/formula/ILRules.h"
#include "common/formula/Transformer.h"

namespace vesk::il {

namespace {

using T = ILFormula;

ILFormula downOf(const ILFormula& f) { return ILFormula(f.getRep()->getDown()); }
ILFormula rightOf(const ILFormula& f) { return ILFormula(f.getRep()->getRight()); }

// v + 1 that stays at infinity: "at most oo" must not wrap to "below 0".
uint32_t next(uint32_t v) { return v == INFTY ? INFTY : v + 1; }

ILFormula negAtomic(const ILFormula& atom) {
  Interval i = atom.getInterval();
  if (complementIsSingle(i)) return ILFormula::createVarIn(atom.getName(), complementSingle(i));
  return ILFormula::createNeg(atom);
}

ILFormula pushNeg_(const ILFormula& f, bool positive) {
  T::TType t = f.getToken();
  if (t == T::NEG) {
    ILFormula d = downOf(f);
    if (d.getToken() != T::VAR_IN) return pushNeg_(d, !positive);
    return positive ? negAtomic(d) : d;
  }
  if (positive) {
    switch (t) {
      case T::FALSE_:
      case T::TRUE_:
      case T::VAR_IN: return f;
      case T::AND:
      case T::OR: {
        ILFormula a = pushNeg_(downOf(f), true);
        ILFormula b = pushNeg_(rightOf(f), true);
        return ILFormula::createBinary(t, a, b);
      }
      default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
    }
  }
  switch (t) {
    case T::FALSE_: return ILFormula::createConst(T::TRUE_);
    case T::TRUE_: return ILFormula::createConst(T::FALSE_);
    case T::VAR_IN: return negAtomic(f);
    case T::AND:
    case T::OR: {
      ILFormula a = pushNeg_(downOf(f), false);
      ILFormula b = pushNeg_(rightOf(f), false);
      return ILFormula::createBinary(t == T::AND ? T::OR : T::AND, a, b);
    }
    default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
  }
}

vesk::formula::Transformer<ILFormula>& transformer() {
  static vesk::formula::Transformer<ILFormula>* tr = [] {
    // Lives to the end of the process with its rules' caches.
    auto* t = new vesk::formula::Transformer<ILFormula>;
    t->addBinaryRule(std::make_shared<AndRule>());
    t->addBinaryRule(std::make_shared<OrRule>());
    return t;
  }();
  return *tr;
}

}  // namespace

ILFormula neg(const ILFormula& f) {
  switch (f.getToken()) {
    case T::NEG: return downOf(f);
    case T::TRUE_: return ILFormula::createConst(T::FALSE_);
    case T::FALSE_: return ILFormula::createConst(T::TRUE_);
    default: return ILFormula::createNeg(f);
  }
}

ILFormula normalize(const ILFormula& f) {
  const std::string name = (f.getToken() >= T::VAR_IN && f.getToken() <= T::GT) ? f.getName() : std::string();
  const uint32_t v = f.getVal();
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_: return f;
    case T::VAR_IN: {
      Interval i = f.getInterval();
      if (i.lower >= i.upper) return ILFormula::createConst(T::FALSE_);
      if (i.lower == 0 && i.upper == INFTY) return ILFormula::createConst(T::TRUE_);
      return f;
    }
    case T::EQ: return ILFormula::createVarIn(name, v, next(v));
    case T::NEQ:
      if (v == 0) return ILFormula::createVarIn(name, 1, INFTY);
      {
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
    case T::NEG: return ILFormula::createNeg(normalize(downOf(f)));
    case T::AND:
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV: break;
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in interval formula");
  }
  ILFormula na = normalize(downOf(f));
  ILFormula nb = normalize(rightOf(f));
  switch (f.getToken()) {
    case T::AND:
    case T::OR: return ILFormula::createBinary(f.getToken(), na, nb);
    case T::IMP: {
      ILFormula notA = ILFormula::createNeg(na);
      return ILFormula::createBinary(T::OR, notA, nb);
    }
    case T::RIMP: {
      ILFormula notB = ILFormula::createNeg(nb);
      return ILFormula::createBinary(T::OR, na, notB);
    }
    case T::EQV: {
      ILFormula both = ILFormula::createBinary(T::AND, na, nb);
      ILFormula notA = ILFormula::createNeg(na);
      ILFormula notB = ILFormula::createNeg(nb);
      ILFormula neither = ILFormula::createBinary(T::AND, notA, notB);
      return ILFormula::createBinary(T::OR, both, neither);
    }
    default: return ILFormula::createBinary(f.getToken(), na, nb);
  }
}

ILFormula pushNeg(const ILFormula& f) { return pushNeg_(f, true); }

ILFormula simplify(const ILFormula& f) { return transformer().transform(pushNeg(normalize(f))); }

}  // namespace vesk::il
