/*
 * Writes one formula node as infix text in three pieces, so that a walk over the tree can put the
 * operands between them. All the pieces are chosen by the token alone, so a new token has to be
 * considered in each of the three methods. A PROB_BOUND node, for example, contributes "P", " ["
 * and "]", with its bound between the first two and its path formula between the last two.
 */
#include "analyser/ltl/LTLLabel.h"

#include <ostream>

#include "common/formula/ILFormula.h"

namespace kelvor::ltl {

namespace {

using T = LTLTokens;
using vesk::formula::temporal::comparisonText;
using vesk::formula::temporal::pathOpText;
using vesk::formula::temporal::writeBounds;
using vesk::formula::temporal::writeFunction;

// ATOM and UNTIL_T do not get here, because infixMid handles them first. Tokens without a
// separator, such as NEG, fall to the empty default.
const char* midText(int32_t t) {
  switch (t) {
    case T::AND: return " & ";
    case T::OR: return " | ";
    case T::IMP: return " -> ";
    case T::RIMP: return " <- ";
    case T::EQV: return " <-> ";
    case T::RELEASE_T:
    case T::RELEASE: return " R ";
    case T::UNTIL: return " U ";
    case T::PROB_BOUND:
    case T::STEADY_BOUND: return " [";
    case T::FILTER: return " {";
    default: return "";
  }
}

}  // namespace

template <class Atom>
void LTLLabel<Atom>::infixBefore(std::ostream& out) const {
  const auto t = this->getToken();
  vesk::functions::Function* lo = this->function(0);
  vesk::functions::Function* hi = this->function(1);
  switch (t) {
    case T::NEG: out << "~ ["; break;
    case T::AND:
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV:
    case T::UNTIL_T:
    case T::RELEASE_T:
    case T::UNTIL:
    case T::RELEASE: out << "["; break;
    case T::NEXT_T:
    case T::FINALLY_T:
    case T::GLOBALLY_T:
      out << pathOpText<T>(t);
      writeBounds(out, lo, hi);
      out << " [";
      break;
    case T::NEXT:
    case T::FINALLY:
    case T::GLOBALLY: out << pathOpText<T>(t); break;
    case T::PROB_BOUND: out << "P"; break;
    case T::PROB_QUERY: out << "P =? ["; break;
    case T::STEADY_BOUND: out << "S"; break;
    case T::STEADY_QUERY: out << "S =? ["; break;
    case T::LT:
    case T::LE:
    case T::GT:
    case T::GE:
    case T::EQ:
    case T::NEQ:
      // Two functions give a complete comparison with a side on each end. With one, only the
      // operator and lo are written, after a space, so that the text can follow the "P" or "S" of
      // a bound.
      if (hi != nullptr) {
        writeFunction(out, lo);
        out << ' ' << comparisonText<T>(t) << ' ';
        writeFunction(out, hi);
      } else {
        out << ' ' << comparisonText<T>(t) << ' ';
        writeFunction(out, lo);
      }
      break;
    case T::VARIABLE: out << "$["; break;
    case T::DEADLOCK: out << "DEADLOCK"; break;
    default: break;
  }
}

template <class Atom>
void LTLLabel<Atom>::infixMid(std::ostream& out) const {
  const auto t = this->getToken();
  // An atom has no operands, so its text is written in this call alone; infixBefore leaves it out,
  // which keeps it from appearing twice.
  if (t == T::ATOM) {
    this->writeAtom(out);
  } else if (t == T::UNTIL_T) {
    out << " U [";
    writeBounds(out, this->function(0), this->function(1));
    out << " ";
  } else {
    out << midText(t);
  }
}

template <class Atom>
void LTLLabel<Atom>::infixAfter(std::ostream& out) const {
  const auto t = this->getToken();
  // Relies on the token numbers: NEG (2) to STEADY_QUERY (21) must stay one unbroken run of
  // operators that end in "]". VARIABLE (30) lies outside the run and is tested separately, while
  // atoms and comparisons (22 to 27) get no closing text.
  if ((t >= T::NEG && t <= T::STEADY_QUERY) || t == T::VARIABLE) {
    out << "]";
  } else if (t == T::FILTER) {
    out << "}";
  }
}

// The method bodies are in this file and not in the header, so a label over another atom type
// needs its own instantiation here.
template class LTLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::ltl
