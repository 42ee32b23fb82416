/*
 * Prints, validates and orders boolean labels, where only VAR makes use of the name.
 */
#include "common/formula/BLLabel.h"

#include "common/exc/Exc.h"

namespace vesk::bl {

void BLLabel::infixMid(std::ostream& out) const {
  if (!writeConnective(out) && token_ == BLFormula::VAR) writeName(out);
}

void BLLabel::checkIntegrity() const {
  if (token_ == BLFormula::VAR && name_.empty()) throw vesk::exc::Exc(VESK_HERE, "empty name");
}

// Breaks ties between store keys with equal operands; the cast needs both labels to be BLLabels.
bool BLLabel::checkLess(const vesk::formula::Label& other) const {
  const auto& o = static_cast<const BLLabel&>(other);
  if (token_ != o.token_) return token_ < o.token_;
  return name_ < o.name_;
}

}  // namespace vesk::bl
