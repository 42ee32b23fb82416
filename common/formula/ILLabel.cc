/*
 * Prints, validates and orders interval labels, treating VAR_IN apart from the other atoms because
 * it alone has two bounds.
 */
#include "common/formula/ILLabel.h"

#include "common/exc/Exc.h"

namespace vesk::il {

namespace {

// A range test, so a new atom token must be numbered between VAR_IN and GT.
bool isAtom(int32_t t) { return t >= ILFormula::VAR_IN && t <= ILFormula::GT; }

// The comparison of a variable with a value, between the two.
const char* comparisonText(int32_t t) {
  switch (t) {
    case ILFormula::EQ: return " == ";
    case ILFormula::NEQ: return " != ";
    case ILFormula::GE: return " >= ";
    case ILFormula::LE: return " <= ";
    case ILFormula::LT: return " < ";
    default: return " > ";  // GT
  }
}

}  // namespace

void ILLabel::infixMid(std::ostream& out) const {
  if (writeConnective(out)) return;
  if (token_ == ILFormula::VAR_IN) {
    out << value_ << "<=";
    writeName(out);
    out << "<";
    // An unbounded range prints as 2<=p<oo, a bounded one as 2<=p<5.
    if (upper_ == INFTY) {
      out << "oo";
    } else {
      out << upper_;
    }
  } else if (isAtom(token_)) {
    writeName(out);
    out << comparisonText(token_) << value_;
  }
}

void ILLabel::checkIntegrity() const {
  if (!isAtom(token_)) return;
  // Only the value slot is tested, because INFTY is a legal upper bound for VAR_IN.
  if (value_ == INFTY) throw vesk::exc::Exc(VESK_HERE, "value too large");
  if (name_.empty()) throw vesk::exc::Exc(VESK_HERE, "empty name");
}

bool ILLabel::checkLess(const vesk::formula::Label& other) const {
  const auto& o = static_cast<const ILLabel&>(other);
  // Every field takes part: labels that compare equal over the same operands share one key entry
  // in the store.
  if (token_ != o.token_) return token_ < o.token_;
  if (value_ != o.value_) return value_ < o.value_;
  if (upper_ != o.upper_) return upper_ < o.upper_;
  return name_ < o.name_;
}

}  // namespace vesk::il
