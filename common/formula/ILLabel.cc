#include "common/formula/ILLabel.h"

#include <ostream>

#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"

namespace vesk::il {

namespace {

void writeName(std::ostream& out, const std::string& name) {
  if (vesk::aux::needsQuot(name)) {
    out << vesk::aux::mkQuotedString(name);
  } else {
    out << name;
  }
}

bool isAtom(int32_t t) { return t >= ILFormula::VAR_IN && t <= ILFormula::GT; }

}  // namespace

bool ILLabel::hasDown() const { return token_ >= ILFormula::NEG && token_ <= ILFormula::EQV; }

bool ILLabel::hasRight() const { return token_ >= ILFormula::AND && token_ <= ILFormula::EQV; }

bool ILLabel::commutative() const {
  return token_ == ILFormula::AND || token_ == ILFormula::OR || token_ == ILFormula::EQV;
}

void ILLabel::infixBefore(std::ostream& out) const {
  if (token_ == ILFormula::NEG) {
    out << "! (";
  } else if (token_ >= ILFormula::OR && token_ <= ILFormula::EQV) {
    out << "(";
  }
}

void ILLabel::infixMid(std::ostream& out) const {
  switch (token_) {
    case ILFormula::FALSE_: out << "false"; break;
    case ILFormula::TRUE_: out << "true"; break;
    case ILFormula::VAR_IN:
      out << value_ << "<=";
      writeName(out, name_);
      out << "<";
      if (upper_ == INFTY) {
        out << "oo";
      } else {
        out << upper_;
      }
      break;
    case ILFormula::EQ:
      writeName(out, name_);
      out << " == " << value_;
      break;
    case ILFormula::NEQ:
      writeName(out, name_);
      out << " != " << value_;
      break;
    case ILFormula::GE:
      writeName(out, name_);
      out << " >= " << value_;
      break;
    case ILFormula::LE:
      writeName(out, name_);
      out << " <= " << value_;
      break;
    case ILFormula::LT:
      writeName(out, name_);
      out << " < " << value_;
      break;
    case ILFormula::GT:
      writeName(out, name_);
      out << " > " << value_;
      break;
    case ILFormula::AND: out << " && "; break;
    case ILFormula::OR: out << " || "; break;
    case ILFormula::IMP: out << " -> "; break;
    case ILFormula::RIMP: out << " <- "; break;
    case ILFormula::EQV: out << " <-> "; break;
    default: break;
  }
}

void ILLabel::infixAfter(std::ostream& out) const {
  if (token_ == ILFormula::NEG || (token_ >= ILFormula::OR && token_ <= ILFormula::EQV)) out << ")";
}

void ILLabel::checkIntegrity() const {
  if (!isAtom(token_)) return;
  if (value_ == INFTY) throw vesk::exc::Exc(VESK_HERE, "value too large");
  if (name_.empty()) throw vesk::exc::Exc(VESK_HERE, "empty name");
}

bool ILLabel::checkLess(const vesk::formula::Label& other) const {
  const auto& o = static_cast<const ILLabel&>(other);
  if (token_ != o.token_) return token_ < o.token_;
  if (value_ != o.value_) return value_ < o.value_;
  if (upper_ != o.upper_) return upper_ < o.upper_;
  return name_ < o.name_;
}

}  // namespace vesk::il
