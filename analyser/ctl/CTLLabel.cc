#include "analyser/ctl/CTLLabel.h"

#include <ostream>

#include "common/exc/Exc.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"

namespace kelvor::ctl {

namespace {

bool isBinary(int32_t t) {
  switch (t) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 17:
    case 18:
    case 21:
    case 22: return true;
    default: return false;
  }
}

const char* opName(int32_t t) {
  switch (t) {
    case 9: return "EX";
    case 10: return "AX";
    case 11: return "E";
    case 12: return "A";
    case 13: return "EF";
    case 14: return "AF";
    case 15: return "EG";
    case 16: return "AG";
    case 17: return "E";
    case 18: return "A";
    case 19: return "EY";
    case 20: return "EH";
    case 21: return "FWD_U";
    case 22: return "FWD_G";
    default: return "";
  }
}

const char* midText(int32_t t) {
  switch (t) {
    case 3: return " & ";
    case 4: return " | ";
    case 5: return " xor ";
    case 6: return " -> ";
    case 7: return " <- ";
    case 8: return " <-> ";
    case 11:
    case 12: return " U ";
    case 17:
    case 18: return " R ";
    case 21:
    case 22: return ", ";
    default: return "";
  }
}

const char* comparisonText(int32_t t) {
  switch (t) {
    case 23: return "<";
    case 24: return "<=";
    case 25: return ">";
    case 26: return ">=";
    case 27: return "=";
    case 28: return "!=";
    default: return "";
  }
}

void writeFunction(std::ostream& out, vesk::functions::Function* f) {
  if (f != nullptr) out << *f;
}

}  // namespace

template <class Atom>
CTLLabel<Atom>::~CTLLabel() {
  delete atom_;
  delete left_;
  delete right_;
}

template <class Atom>
bool CTLLabel<Atom>::hasDown() const {
  return token_ >= 1 && token_ <= 22;
}

template <class Atom>
bool CTLLabel<Atom>::hasRight() const {
  return isBinary(token_);
}

template <class Atom>
bool CTLLabel<Atom>::commutative() const {
  return token_ == 3 || token_ == 4 || token_ == 5 || token_ == 8;
}

template <class Atom>
void CTLLabel<Atom>::infixBefore(std::ostream& out) const {
  if (token_ == 2) {
    out << "~ [";
  } else if (token_ >= 3 && token_ <= 8) {
    out << "[";
  } else if (token_ >= 9 && token_ <= 22) {
    out << opName(token_) << " [";
  } else if (token_ >= 23 && token_ <= 28) {
    writeFunction(out, left_);
    out << comparisonText(token_);
    writeFunction(out, right_);
  } else if (token_ == 29) {
    out << "DEADLOCK";
  } else if (token_ == 30) {
    out << "IS_FIREABLE [";
    writeFunction(out, left_);
    out << "]";
  } else if (token_ == 31) {
    writeFunction(out, left_);
  }
}

template <class Atom>
void CTLLabel<Atom>::infixMid(std::ostream& out) const {
  if (token_ == 0) {
    if (atom_ != nullptr && atom_->getRep() != nullptr) atom_->getRep()->output(out);
  } else if (token_ == 2) {
    out << "]";
  } else if (isBinary(token_)) {
    out << midText(token_);
  }
}

template <class Atom>
void CTLLabel<Atom>::infixAfter(std::ostream& out) const {
  if (token_ >= 3 && token_ <= 22) out << "]";
}

template <class Atom>
void CTLLabel<Atom>::checkIntegrity() const {
  if (token_ != 0) return;
  if (atom_ == nullptr || atom_->getRep() == nullptr) {
    throw vesk::exc::Exc(vesk::exc::Exc::FileLine{"ctl_formula", 20}, "no atomic formula?");
  }
  atom_->getRep()->checkIntegrity();
}

template <class Atom>
bool CTLLabel<Atom>::checkLess(const vesk::formula::Label& other) const {
  if (&other == this) return false;
  const auto& o = static_cast<const CTLLabel&>(other);
  return rewrites::atomLabelLess(token_, atom_, o.token_, o.atom_);
}

template class CTLLabel<vesk::il::ILFormula>;
template class CTLLabel<vesk::bl::BLFormula>;

}  // namespace kelvor::ctl
