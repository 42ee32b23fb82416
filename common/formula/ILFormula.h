// Interval state formulas: boolean combinations of atoms that bound the
// token count of a named place.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/Formula.h"
#include "common/formula/Interval.h"
#include "common/formula/NamesChecker.h"

namespace vesk::il {

class ILFormula;

struct ILCfg {
  using Handle = ILFormula;
};

class ILFormula : public vesk::formula::Formula<ILCfg> {
 public:
  // Fixed token numbers, shared with the readers and checkers.
  enum TType : int32_t {
    FALSE_ = 0,
    TRUE_ = 1,
    VAR_IN = 2,  // lower <= count(name) < upper
    EQ = 3,
    NEQ = 4,
    GE = 5,
    LE = 6,
    LT = 7,
    GT = 8,
    NEG = 9,
    AND = 10,
    OR = 11,
    IMP = 12,
    RIMP = 13,  // x if y
    EQV = 14,
  };

  using Formula::Formula;

  static ILFormula createConst(TType token);
  static ILFormula createVarVal(TType token, const std::string& name, uint32_t value);
  static ILFormula createVarIn(const std::string& name, uint32_t lower, uint32_t upper);
  static ILFormula createVarIn(const std::string& name, Interval interval);
  static ILFormula createNeg(const ILFormula& f);
  static ILFormula createUnary(TType token, const ILFormula& f);
  static ILFormula createBinary(TType token, const ILFormula& a, const ILFormula& b);

  // About the root node.
  TType getToken() const;
  uint32_t getVal() const;
  Interval getInterval() const;
  std::string getName() const;

  // Lists the unknown names on the error stream and answers false when
  // there are any.
  bool checkNames(vesk::formula::NamesChecker& checker) const;
};

}  // namespace vesk::il
