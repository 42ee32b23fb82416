#include "common/formula/BLTransformations.h"

#include <memory>

#include "common/exc/Exc.h"
#include "common/formula/BLRules.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/Transformer.h"

namespace vesk::bl {

namespace {

using T = BLFormula;

BLFormula downOf(const BLFormula& f) { return BLFormula(f.getRep()->getDown()); }
BLFormula rightOf(const BLFormula& f) { return BLFormula(f.getRep()->getRight()); }

// One frame of pushNeg_: the formula, whether it stands under an even
// number of negations, and the rewritten down operand once there is one.
struct PushFrame {
  BLFormula f;
  bool positive;
  BLFormula a{};
  bool haveA = false;
};

using PushStep = vesk::formula::Step<PushFrame, BLFormula>;

PushStep pushNegStep(PushFrame& fr, const BLFormula* sub) {
  if (sub == nullptr) {
    while (fr.f.getToken() == T::NEG) {
      fr.f = downOf(fr.f);
      fr.positive = !fr.positive;
    }
  }
  const BLFormula& f = fr.f;
  const T::TType t = f.getToken();
  switch (t) {
    case T::FALSE_: return PushStep::done(fr.positive ? f : BLFormula::createConst(T::TRUE_));
    case T::TRUE_: return PushStep::done(fr.positive ? f : BLFormula::createConst(T::FALSE_));
    case T::VAR: return PushStep::done(fr.positive ? f : BLFormula::createNeg(f));
    case T::AND:
    case T::OR: break;
    default: throw vesk::exc::Exc(VESK_HERE, "not normalized formula!");
  }
  if (sub == nullptr) return PushStep::call({downOf(f), fr.positive});
  if (!fr.haveA) {
    fr.a = *sub;
    fr.haveA = true;
    return PushStep::call({rightOf(f), fr.positive});
  }
  const T::TType op = fr.positive ? t : (t == T::AND ? T::OR : T::AND);
  return PushStep::done(BLFormula::createBinary(op, fr.a, *sub));
}

BLFormula pushNeg_(const BLFormula& f, bool positive) {
  return vesk::formula::recurseOnHeap<BLFormula>(PushFrame{f, positive}, pushNegStep);
}

// One frame of normalize: the formula and its normalised down operand.
struct NormFrame {
  BLFormula f;
  BLFormula a{};
  bool haveA = false;
};

using NormStep = vesk::formula::Step<NormFrame, BLFormula>;

NormStep normalizeStep(NormFrame& fr, const BLFormula* sub) {
  const BLFormula& f = fr.f;
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_:
    case T::VAR: return NormStep::done(f);
    case T::NEG:
      if (sub == nullptr) return NormStep::call({downOf(f)});
      return NormStep::done(BLFormula::createNeg(*sub));
    case T::AND:
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV: break;
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in boolean formula");
  }
  if (sub == nullptr) return NormStep::call({downOf(f)});
  if (!fr.haveA) {
    fr.a = *sub;
    fr.haveA = true;
    return NormStep::call({rightOf(f)});
  }
  const BLFormula& na = fr.a;
  const BLFormula& nb = *sub;
  switch (f.getToken()) {
    case T::IMP: {
      BLFormula notA = BLFormula::createNeg(na);
      return NormStep::done(BLFormula::createBinary(T::OR, notA, nb));
    }
    case T::RIMP: {
      BLFormula notB = BLFormula::createNeg(nb);
      return NormStep::done(BLFormula::createBinary(T::OR, na, notB));
    }
    case T::EQV: {
      BLFormula both = BLFormula::createBinary(T::AND, na, nb);
      BLFormula notA = BLFormula::createNeg(na);
      BLFormula notB = BLFormula::createNeg(nb);
      BLFormula neither = BLFormula::createBinary(T::AND, notA, notB);
      return NormStep::done(BLFormula::createBinary(T::OR, both, neither));
    }
    default: return NormStep::done(BLFormula::createBinary(f.getToken(), na, nb));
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

BLFormula normalize(const BLFormula& f) { return vesk::formula::recurseOnHeap<BLFormula>(NormFrame{f}, normalizeStep); }

BLFormula pushNeg(const BLFormula& f) { return pushNeg_(f, true); }

BLFormula simplify(const BLFormula& f) { return transformer().transform(pushNeg(normalize(f))); }

}  // namespace vesk::bl
