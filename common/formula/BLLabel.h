// The label of boolean state formula nodes.
#pragma once

#include <string>

#include "common/formula/BLFormula.h"
#include "common/formula/StateLabel.h"

namespace vesk::bl {

// Adds no fields to the token and name held by the base; it supplies the text, the validity check
// and the order that the store's key table uses.
class BLLabel : public vesk::formula::StateLabel<BLFormula> {
 public:
  BLLabel(TType token, const std::string& name) : StateLabel(token, name) {}

  void infixMid(std::ostream& out) const override;
  void checkIntegrity() const override;
  bool checkLess(const vesk::formula::Label& other) const override;
};

}  // namespace vesk::bl
