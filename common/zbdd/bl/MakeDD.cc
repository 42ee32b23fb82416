/*
 * Turns a boolean formula into the set of markings that satisfy it, working from the leaves up.
 * Names are checked against the package's dictionary first, then constants and single variables
 * become diagrams directly and the connectives combine them by complement, intersection and union.
 * The package must be set up before a name can be looked up; otherwise an exception is thrown.
 */
#include "common/zbdd/bl/MakeDD.h"

#include "common/formula/HeapRecursion.h"
#include "common/zbdd/SetOps.h"

namespace vesk::bl {

namespace {

class ZbddNamesChecker : public vesk::formula::NamesChecker {
 public:
  explicit ZbddNamesChecker(const vesk::dd::DDDictionary* dict) : dict_(dict) {}
  bool checkName(const std::string& name) override { return dict_->checkName(name); }
  ~ZbddNamesChecker() override {}

 private:
  const vesk::dd::DDDictionary* dict_;
};

const vesk::dd::DDDictionary& dictionary() {
  const vesk::dd::DDDictionary* dict = vesk::zbdd::Zbdd::getDDDicitonary();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the ZBDD package is not set up");
  return *dict;
}

}  // namespace

bool checkVarNames(const BLFormula& f) {
  ZbddNamesChecker checker(&dictionary());
  return f.checkNames(checker);
}

vesk::zbdd::Zbdd makeDD(const BLFormula& f) {
  if (!checkVarNames(f)) throw vesk::exc::Exc(VESK_HERE, "Faulty IL formula");
  return mkZbdd(f);
}

namespace {

// A variable, a negated variable, a constant or an empty formula (the walk
// takes every other negation).
vesk::zbdd::Zbdd leafZbdd(const BLFormula& f) {
  using vesk::zbdd::Zbdd;
  if (f.getRep() == nullptr) return Zbdd(Zbdd::EMPTY);
  switch (f.getToken()) {
    case BLFormula::TRUE_: return Zbdd(Zbdd::ALL);
    case BLFormula::VAR: return Zbdd(dictionary().getVar(f.getName()), true);
    case BLFormula::NEG: {
      const BLFormula down(f.getRep()->getDown());
      if (down.getRep() != nullptr) return Zbdd(dictionary().getVar(down.getName()), false);
      // The operand is an empty formula, which counts as the empty set, so its negation is every
      // marking.
      return vesk::zbdd::neg(Zbdd(Zbdd::EMPTY));
    }
    // A negation above such a token therefore yields every marking.
    default: return Zbdd(Zbdd::EMPTY);
  }
}

}  // namespace

// A formula is as deep as its text is long: the connectives keep their
// pending operands on the heap.
vesk::zbdd::Zbdd mkZbdd(const BLFormula& root) {
  using vesk::zbdd::Zbdd;
  // One pending connective. The left result is kept as a counted handle, so a garbage collection
  // while the right operand is built cannot reclaim it. haveA is needed because an empty set is
  // also a valid left result.
  struct Frame {
    BLFormula f;
    Zbdd a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, Zbdd>;
  auto step = [](Frame& fr, const Zbdd* sub) -> S {
    const BLFormula& f = fr.f;
    if (f.getRep() == nullptr) return S::done(leafZbdd(f));
    const BLFormula down(f.getRep()->getDown());
    const BLFormula::TType t = f.getToken();
    // A negated variable is left to leafZbdd, which builds it directly without a complement.
    const bool connective = (t == BLFormula::NEG && down.getRep() != nullptr && down.getToken() != BLFormula::VAR) ||
                            t == BLFormula::AND || t == BLFormula::OR;
    if (!connective) return S::done(leafZbdd(f));
    // For AND and OR the step runs three times: without a result it asks for the left operand,
    // with the first result it stores that and asks for the right one, with the second it combines
    // both. The right operand is built even if the left one is empty.
    if (sub == nullptr) return S::call(Frame{down});
    if (t == BLFormula::NEG) return S::done(vesk::zbdd::neg(*sub));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{BLFormula(f.getRep()->getRight())});
    }
    return S::done(t == BLFormula::AND ? vesk::zbdd::intsec(fr.a, *sub) : vesk::zbdd::unio(fr.a, *sub));
  };
  return vesk::formula::recurseOnHeap<Zbdd>(Frame{root}, step);
}

}  // namespace vesk::bl
