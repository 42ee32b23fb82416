#include "common/idd/ILMakeDD.h"

#include "common/formula/NamesChecker.h"
#include "common/idd/Intsec.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace vesk::il {

using vesk::idd::Idd;

namespace {

class IddNamesChecker : public vesk::formula::NamesChecker {
 public:
  explicit IddNamesChecker(const vesk::dd::DDDictionary* dict) : dict_(dict) {}
  bool checkName(const std::string& name) override { return dict_->checkName(name); }

 private:
  const vesk::dd::DDDictionary* dict_;
};

ILFormula down(const ILFormula& f) { return ILFormula(f.getRep()->getDown()); }
ILFormula right(const ILFormula& f) { return ILFormula(f.getRep()->getRight()); }

}  // namespace

bool checkVarNames(const ILFormula& f) {
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  IddNamesChecker checker(dict);
  return f.checkNames(checker);
}

Idd makeDD(const ILFormula& f) {
  if (!checkVarNames(f)) throw vesk::exc::Exc(VESK_HERE, "Faulty IL formula");
  return mkIdd_(f);
}

Idd mkIdd_(const ILFormula& f) {
  using vesk::idd::intsec;
  using vesk::idd::neg;
  using vesk::idd::unio;
  // A formula without a node holds for no marking.
  if (f.getRep() == nullptr) return Idd();
  const ILFormula::TType t = f.getToken();
  auto var = [&] { return Idd::getDDDicitonary()->getVar(f.getName()); };
  switch (t) {
    case ILFormula::TRUE_: return Idd(Idd::ALL);
    case ILFormula::VAR_IN: {
      const Interval in = f.getInterval();
      const uint32_t v = var();
      const Idd atLeast(Idd::GREATER_EQUAL, v, in.lower);
      const Idd below(Idd::LESS, v, in.upper);
      return intsec(atLeast, below);
    }
    case ILFormula::EQ: return Idd(Idd::EQUAL, var(), f.getVal());
    case ILFormula::NEQ: return Idd(Idd::NOT_EQUAL, var(), f.getVal());
    case ILFormula::GE: return Idd(Idd::GREATER_EQUAL, var(), f.getVal());
    case ILFormula::LE: return Idd(Idd::LESS_EQUAL, var(), f.getVal());
    case ILFormula::LT: return Idd(Idd::LESS, var(), f.getVal());
    case ILFormula::GT: return Idd(Idd::GREATER, var(), f.getVal());
    case ILFormula::NEG: {
      const Idd a = mkIdd_(down(f));
      return neg(a);
    }
    case ILFormula::AND: {
      const Idd a = mkIdd_(down(f));
      const Idd b = mkIdd_(right(f));
      return intsec(a, b);
    }
    case ILFormula::OR: {
      const Idd a = mkIdd_(down(f));
      const Idd b = mkIdd_(right(f));
      return unio(a, b);
    }
    case ILFormula::IMP: {
      const Idd a = mkIdd_(down(f));
      const Idd b = mkIdd_(right(f));
      const Idd na = neg(a);
      return unio(na, b);
    }
    case ILFormula::RIMP: {
      const Idd a = mkIdd_(down(f));
      const Idd b = mkIdd_(right(f));
      const Idd nb = neg(b);
      return unio(a, nb);
    }
    case ILFormula::EQV: {
      const Idd a = mkIdd_(down(f));
      const Idd b = mkIdd_(right(f));
      const Idd na = neg(a);
      const Idd nb = neg(b);
      const Idd left = unio(na, b);
      const Idd rightSide = unio(a, nb);
      return intsec(left, rightSide);
    }
    default: return Idd();
  }
}

}  // namespace vesk::il
