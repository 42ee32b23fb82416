#include "common/zbdd/bl/MakeDD.h"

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
  return mkZbdd_(f);
}

vesk::zbdd::Zbdd mkZbdd_(const BLFormula& f) {
  using vesk::zbdd::Zbdd;
  if (f.getRep() == nullptr) return Zbdd(Zbdd::EMPTY);
  const BLFormula down(f.getRep()->getDown());
  switch (f.getToken()) {
    case BLFormula::TRUE_: return Zbdd(Zbdd::ALL);
    case BLFormula::VAR: return Zbdd(dictionary().getVar(f.getName()), true);
    case BLFormula::NEG:
      if (down.getRep() != nullptr && down.getToken() == BLFormula::VAR) {
        return Zbdd(dictionary().getVar(down.getName()), false);
      }
      return vesk::zbdd::neg(mkZbdd_(down));
    case BLFormula::AND: {
      const Zbdd left = mkZbdd_(down);
      return vesk::zbdd::intsec(left, mkZbdd_(BLFormula(f.getRep()->getRight())));
    }
    case BLFormula::OR: {
      const Zbdd left = mkZbdd_(down);
      return vesk::zbdd::unio(left, mkZbdd_(BLFormula(f.getRep()->getRight())));
    }
    default: return Zbdd(Zbdd::EMPTY);
  }
}

}  // namespace vesk::bl
