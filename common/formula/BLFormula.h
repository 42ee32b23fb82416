// Boolean state formulas over the places of a 1-bounded net.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/Formula.h"
#include "common/formula/NamesChecker.h"

namespace vesk::bl {

class BLFormula;

struct BLCfg {
  using Handle = BLFormula;
};

class BLFormula : public vesk::formula::Formula<BLCfg> {
 public:
  // Fixed token numbers, shared with the readers and checkers.
  enum TType : int32_t {
    FALSE_ = 0,
    TRUE_ = 1,
    VAR = 2,
    NEG = 3,
    AND = 4,
    OR = 5,
    IMP = 6,
    RIMP = 7,  // x if y
    EQV = 8,
  };

  using Formula::Formula;

  static BLFormula createConst(TType token);
  static BLFormula createVar(const std::string& name);
  static BLFormula createNeg(const BLFormula& f);
  static BLFormula createUnary(TType token, const BLFormula& f);
  static BLFormula createBinary(TType token, const BLFormula& a, const BLFormula& b);

  // About the root node.
  TType getToken() const;
  std::string getName() const;

  // Lists the unknown names on the error stream and answers false when
  // there are any.
  bool checkNames(vesk::formula::NamesChecker& checker) const;
};

}  // namespace vesk::bl
