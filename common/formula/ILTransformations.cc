#include "common/formula/ILTransformations.h"

#include <memory>

#include "common/exc/Exc.h"
#include "common/formula/HeapRecursion.h"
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

// One frame of pushNeg_: the formula, whether it stands under an even
// number of negations, and the rewritten down operand once there is one.
struct PushFrame {
  ILFormula f;
  bool positive;
  ILFormula a{};
  bool haveA = false;
};

using PushStep = vesk::formula::Step<PushFrame, ILFormula>;

PushStep pushNegStep(PushFrame& fr, const ILFormula* sub) {
  if (sub == nullptr) {
    while (fr.f.getToken() == T::NEG) {
      ILFormula d = downOf(fr.f);
      if (d.getToken() == T::VAR_IN) return PushStep::done(fr.positive ? negAtomic(d) : d);
      fr.f = d;
      fr.positive = !fr.positive;
    }
  }
  const ILFormula& f = fr.f;
  const T::TType t = f.getToken();
  switch (t) {
    case T::FALSE_: return PushStep::done(fr.positive ? f : ILFormula::createConst(T::TRUE_));
    case T::TRUE_: return PushStep::done(fr.positive ? f : ILFormula::createConst(T::FALSE_));
    case T::VAR_IN: return PushStep::done(fr.positive ? f : negAtomic(f));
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
  return PushStep::done(ILFormula::createBinary(op, fr.a, *sub));
}

ILFormula pushNeg_(const ILFormula& f, bool positive) {
  return vesk::formula::recurseOnHeap<ILFormula>(PushFrame{f, positive}, pushNegStep);
}

// The atoms and constants in normal form; only NEG and the connectives
// have operands to normalise first.
ILFormula normalizeLeaf(const ILFormula& f) {
  const std::string name = f.getName();
  const uint32_t v = f.getVal();
  switch (f.getToken()) {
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
    default: return f;
  }
}

// One frame of normalize: the formula and its normalised down operand.
struct NormFrame {
  ILFormula f;
  ILFormula a{};
  bool haveA = false;
};

using NormStep = vesk::formula::Step<NormFrame, ILFormula>;

NormStep normalizeStep(NormFrame& fr, const ILFormula* sub) {
  const ILFormula& f = fr.f;
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_: return NormStep::done(f);
    case T::VAR_IN:
    case T::EQ:
    case T::NEQ:
    case T::GE:
    case T::LE:
    case T::LT:
    case T::GT: return NormStep::done(normalizeLeaf(f));
    case T::NEG:
      if (sub == nullptr) return NormStep::call({downOf(f)});
      return NormStep::done(ILFormula::createNeg(*sub));
    case T::AND:
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV: break;
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in interval formula");
  }
  if (sub == nullptr) return NormStep::call({downOf(f)});
  if (!fr.haveA) {
    fr.a = *sub;
    fr.haveA = true;
    return NormStep::call({rightOf(f)});
  }
  const ILFormula& na = fr.a;
  const ILFormula& nb = *sub;
  switch (f.getToken()) {
    case T::IMP: {
      ILFormula notA = ILFormula::createNeg(na);
      return NormStep::done(ILFormula::createBinary(T::OR, notA, nb));
    }
    case T::RIMP: {
      ILFormula notB = ILFormula::createNeg(nb);
      return NormStep::done(ILFormula::createBinary(T::OR, na, notB));
    }
    case T::EQV: {
      ILFormula both = ILFormula::createBinary(T::AND, na, nb);
      ILFormula notA = ILFormula::createNeg(na);
      ILFormula notB = ILFormula::createNeg(nb);
      ILFormula neither = ILFormula::createBinary(T::AND, notA, notB);
      return NormStep::done(ILFormula::createBinary(T::OR, both, neither));
    }
    default: return NormStep::done(ILFormula::createBinary(f.getToken(), na, nb));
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

ILFormula normalize(const ILFormula& f) { return vesk::formula::recurseOnHeap<ILFormula>(NormFrame{f}, normalizeStep); }

ILFormula pushNeg(const ILFormula& f) { return pushNeg_(f, true); }

ILFormula simplify(const ILFormula& f) { return transformer().transform(pushNeg(normalize(f))); }

}  // namespace vesk::il
