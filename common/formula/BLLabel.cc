#include "common/formula/BLLabel.h"

#include <ostream>

#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"

namespace vesk::bl {

bool BLLabel::hasDown() const { return token_ >= BLFormula::NEG && token_ <= BLFormula::EQV; }

bool BLLabel::hasRight() const { return token_ >= BLFormula::AND && token_ <= BLFormula::EQV; }

bool BLLabel::commutative() const {
  return token_ == BLFormula::AND || token_ == BLFormula::OR || token_ == BLFormula::EQV;
}

void BLLabel::infixBefore(std::ostream& out) const {
  if (token_ == BLFormula::NEG) {
    out << "! (";
  } else if (token_ >= BLFormula::OR && token_ <= BLFormula::EQV) {
    out << "(";
  }
}

void BLLabel::infixMid(std::ostream& out) const {
  switch (token_) {
    case BLFormula::FALSE_: out << "false"; break;
    case BLFormula::TRUE_: out << "true"; break;
    case BLFormula::VAR:
      if (vesk::aux::needsQuot(name_)) {
        out << vesk::aux::mkQuotedString(name_);
      } else {
        out << name_;
      }
      break;
    case BLFormula::AND: out << " && "; break;
    case BLFormula::OR: out << " || "; break;
    case BLFormula::IMP: out << " -> "; break;
    case BLFormula::RIMP: out << " <- "; break;
    case BLFormula::EQV: out << " <-> "; break;
    default: break;
  }
}

void BLLabel::infixAfter(std::ostream& out) const {
  if (token_ == BLFormula::NEG || (token_ >= BLFormula::OR && token_ <= BLFormula::EQV)) out << ")";
}

void BLLabel::checkIntegrity() const {
  if (token_ == BLFormula::VAR && name_.empty()) throw vesk::exc::Exc(VESK_HERE, "empty name");
}

bool BLLabel::checkLess(const vesk::formula::Label& other) const {
  const auto& o = static_cast<const BLLabel&>(other);
  if (token_ != o.token_) return token_ < o.token_;
  return name_ < o.name_;
}

}  // namespace vesk::bl
