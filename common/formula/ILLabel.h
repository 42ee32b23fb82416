// The label of interval state formula nodes.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/ILFormula.h"
#include "common/formula/StateLabel.h"

namespace vesk::il {

// Extends the base's token and name with two numbers, fixed at construction so that a label's
// place in the store's ordered table cannot shift.
class ILLabel : public vesk::formula::StateLabel<ILFormula> {
 public:
  ILLabel(TType token, const std::string& name, uint32_t value, uint32_t upper)
      : StateLabel(token, name), value_(value), upper_(upper) {}

  void infixMid(std::ostream& out) const override;
  void checkIntegrity() const override;
  bool checkLess(const vesk::formula::Label& other) const override;

  uint32_t getValue() const { return value_; }
  uint32_t getUpper() const { return upper_; }

 private:
  // The compared value, or the inclusive lower bound of VAR_IN.
  const uint32_t value_;
  // The exclusive upper bound of VAR_IN, INFTY when there is none.
  const uint32_t upper_;
};

}  // namespace vesk::il
