#include "common/formula/BLTransformations.h"

#include <memory>

#include "common/exc/Exc.h"
#include "common/formula/BLRules.h"
#include "common/formula/Transformer.h"

namespace vesk::bl {

namespace {

using T = BLFormula;

BLFormula downOf(const BLFormula& f) { return BLFormula(f.getRep()->getDown()); }
BLFormula rightOf(const BLFormula& f) { return BLFormula(f.getRep()->getRight()); }

BLFormula pushNeg_(const BLFormula& f, bool positive) {
  T::TType t = f.getToken();
  if (t == T::NEG) return pushNeg_(downOf(f), !positive);
  if (positive) {
    switch (t) {
      case T::FALSE_:
      case T::TRUE_:
      case T::VAR: return f;
      case T::AND:
      case T::OR: {
        BLFormula a = pushNeg_(downOf(f), true);
        BLFormula b = pushNeg_(rightOf(f), true);
        return BLFormula::createBinary(t, a, b);
      }
      default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
    }
  }
  switch (t) {
    case T::FALSE_: return BLFormula::createConst(T::TRUE_);
    case T::TRUE_: return BLFormula::createConst(T::FALSE_);
    case T::VAR: return BLFormula::createNeg(f);
    case T::AND:
    case T::OR: {
      BLFormula a = pushNeg_(downOf(f), false);
      BLFormula b = pushNeg_(rightOf(f), false);
      return BLFormula::createBinary(t == T::AND ? T::OR : T::AND, a, b);
    }
    default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
  }
}

vesk::formula::Transformer<BLFormula>& transformer() {
  static vesk::formula::Transformer<BLFormula>* tr = [] {
    // Lives to the end of the process with its rules' caches.
    auto* t = new vesk::formula::Transformer<BLFormula>;
    t->addBinaryRule(std::make_shared<AndRule>());
    t->addBinaryRule(std::make_shared<OrRule>());
    return t;
  }();
  return *tr;
}

}  // namespace

BLFormula neg(const BLFormula& f) {
  switch (f.getToken()) {
    case T::NEG: return downOf(f);
    case T::TRUE_: return BLFormula::createConst(T::FALSE_);
    case T::FALSE_: return BLFormula::createConst(T::TRUE_);
    default: return BLFormula::createNeg(f);
  }
}

BLFormula normalize(const BLFormula& f) {
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_:
    case T::VAR: return f;
    case T::NEG: return BLFormula::createNeg(normalize(downOf(f)));
    case T::AND:
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV: break;
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in boolean formula");
  }
  BLFormula na = normalize(downOf(f));
  BLFormula nb = normalize(rightOf(f));
  switch (f.getToken()) {
    case T::IMP: {
      BLFormula notA = BLFormula::createNeg(na);
      return BLFormula::createBinary(T::OR, notA, nb);
    }
    case T::RIMP: {
      BLFormula notB = BLFormula::createNeg(nb);
      return BLFormula::createBinary(T::OR, na, notB);
    }
    case T::EQV: {
      BLFormula both = BLFormula::createBinary(T::AND, na, nb);
      BLFormula notA = BLFormula::createNeg(na);
      BLFormula notB = BLFormula::createNeg(nb);
      BLFormula neither = BLFormula::createBinary(T::AND, notA, notB);
      return BLFormula::createBinary(T::OR, both, neither);
    }
    default: return BLFormula::createBinary(f.getToken(), na, nb);
  }
}

BLFormula pushNeg(const BLFormula& f) { return pushNeg_(f, true); }

BLFormula simplify(const BLFormula& f) { return transformer().transform(pushNeg(normalize(f))); }

}  // namespace vesk::bl
