/*
 * Writes CTL formulas as infix text, one node in three parts: before its operands, between them
 * and after them. Leaves put their whole text into one part. The parts must agree on which of them
 * closes a bracket, and their range tests rely on the order of the token numbers.
 */
#include "analyser/ctl/CTLLabel.h"

#include <ostream>

#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"

namespace kelvor::ctl {

namespace {

using T = CTLTokens;
using vesk::formula::temporal::comparisonText;
using vesk::formula::temporal::writeFunction;

// Until and release share the bare quantifier here; midText tells them apart, giving E [x U y]
// against E [x R y].
const char* opName(int32_t t) {
  switch (t) {
    case T::EX: return "EX";
    case T::AX: return "AX";
    case T::EU:
    case T::ER: return "E";
    case T::AU:
    case T::AR: return "A";
    case T::EF: return "EF";
    case T::AF: return "AF";
    case T::EG: return "EG";
    case T::AG: return "AG";
    case T::EY: return "EY";
    case T::EH: return "EH";
    case T::FWD_U: return "FWD_U";
    case T::FWD_G: return "FWD_G";
    default: return "";
  }
}

const char* midText(int32_t t) {
  switch (t) {
    case T::AND: return " & ";
    case T::OR: return " | ";
    case T::XOR: return " xor ";
    case T::IMP: return " -> ";
    case T::RIMP: return " <- ";
    case T::EQV: return " <-> ";
    case T::EU:
    case T::AU: return " U ";
    case T::ER:
    case T::AR: return " R ";
    case T::FWD_U:
    case T::FWD_G: return ", ";
    default: return "";
  }
}

}  // namespace

// The ranges follow the enum: 3 to 8 are the Boolean connectives, 9 to 22 the temporal operators,
// 23 to 28 the comparisons. A token inserted between them shifts what is printed. COMPARISON
// matches no branch, so its text comes from the leaf below it.
template <class Atom>
void CTLLabel<Atom>::infixBefore(std::ostream& out) const {
  const auto t = this->getToken();
  if (t == T::NEG) {
    out << "~ [";
  } else if (t >= T::AND && t <= T::EQV) {
    out << "[";
  } else if (t >= T::EX && t <= T::FWD_G) {
    out << opName(t) << " [";
  } else if (t >= T::LT && t <= T::NEQ) {
    writeFunction(out, this->function(0));
    out << comparisonText<T>(t);
    writeFunction(out, this->function(1));
  } else if (t == T::DEADLOCK) {
    out << "DEADLOCK";
  } else if (t == T::IS_FIREABLE) {
    out << "IS_FIREABLE [";
    writeFunction(out, this->function(0));
    out << "]";
  } else if (t == T::FUNCTION) {
    writeFunction(out, this->function(0));
  }
}

template <class Atom>
void CTLLabel<Atom>::infixMid(std::ostream& out) const {
  const auto t = this->getToken();
  if (t == T::ATOM) {
    this->writeAtom(out);
  } else if (t == T::NEG) {
    // Negation closes its bracket here, since infixAfter starts its range at AND and leaves NEG
    // out; widening that range would print a second bracket.
    out << "]";
  } else {
    out << midText(t);
  }
}

// Covers 3 to 22, the same tokens for which infixBefore opened a bracket, apart from NEG. EX thus
// gives EX [x], with an empty middle part.
template <class Atom>
void CTLLabel<Atom>::infixAfter(std::ostream& out) const {
  const auto t = this->getToken();
  if (t >= T::AND && t <= T::FWD_G) out << "]";
}

template class CTLLabel<vesk::il::ILFormula>;
template class CTLLabel<vesk::bl::BLFormula>;

}  // namespace kelvor::ctl
