/*
 * Writes the text of a formula node in three pieces, before, between and after its operands, each
 * picked by the node's token. Brackets are split across the pieces, and for operators with a
 * threshold even across nodes, as the comparison leaf opens one that the operator above it closes.
 * A new or renumbered token must therefore fit all three methods. The reward bounds are evaluated
 * here too, from the function slots behind the time bounds.
 */
#include "analyser/csl/CSLLabel.h"

#include <ostream>

#include "common/formula/ILFormula.h"

namespace kelvor::csl {

namespace {

using T = CSLTokens;
using vesk::formula::temporal::comparisonText;
using vesk::formula::temporal::pathOpText;
using vesk::formula::temporal::writeFunction;
using vesk::functions::Function;

const char* connective(int32_t t) {
  switch (t) {
    case T::OR: return " | ";
    case T::IMP: return " => ";
    case T::RIMP: return " <= ";
    case T::EQV: return " <=> ";
    default: return "";
  }
}

// "t1,t2]" after an opening bracket, and "[r1,r2]" after it for the
// reward-bounded operators.
void writeBounds(std::ostream& out, Function* t1, Function* t2, Function* r1, Function* r2, bool rewards) {
  vesk::formula::temporal::writeBounds(out, t1, t2);
  if (!rewards) return;
  out << "[";
  vesk::formula::temporal::writeBounds(out, r1, r2);
}

}  // namespace

template <class Atom>
void CSLLabel<Atom>::infixBefore(std::ostream& out) const {
  const auto t = this->getToken();
  Function* t1 = this->function(0);
  Function* t2 = this->function(1);
  switch (t) {
    case T::NEG: out << "~ ["; break;
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV:
    case T::UNTIL_T:
    case T::UNTIL:
    case T::UNTIL_TR: out << " ["; break;
    case T::FINALLY_T:
    case T::GLOBALLY_T:
    case T::NEXT_T:
    case T::FINALLY_TR:
    case T::GLOBALLY_TR:
    case T::NEXT_TR:
      out << pathOpText<T>(t);
      // Only tokens 9 to 14 get here, so the number alone tells the kinds apart: NEXT_T (11)
      // writes the time interval, NEXT_TR (14) also the reward interval from slots 2 and 3.
      writeBounds(out, t1, t2, this->function(2), this->function(3), t >= T::FINALLY_TR);
      out << " [";
      break;
    case T::NEXT:
    case T::FINALLY:
    case T::GLOBALLY: out << pathOpText<T>(t); break;
    case T::PROB_QUERY: out << "P =? ["; break;
    case T::PROB_REWARD_BOUND: out << "P{\"" << name_ << "\"} "; break;
    case T::PROB_REWARD_QUERY: out << "P{\"" << name_ << "\"}=? [ "; break;
    case T::STEADY_QUERY: out << "S =? ["; break;
    case T::STEADY_REWARD:
    case T::STEADY_BOUND: out << "S "; break;
    case T::PROB_BOUND: out << "P "; break;
    case T::REWARD_BOUND: out << "R{\"" << name_ << "\"} "; break;
    case T::REWARD_QUERY: out << "R{\"" << name_ << "\"}=? ["; break;
    case T::CUMULATIVE:
      out << "C<=";
      writeFunction(out, t1);
      break;
    case T::INSTANTANEOUS:
      out << "I=";
      writeFunction(out, t1);
      break;
    case T::LT:
    case T::LE:
    case T::GT:
    case T::GE:
    case T::EQ:
    case T::NEQ:
      // Two functions make a full comparison. A single one is the threshold of an operator such as
      // PROB_BOUND, and the bracket opened after it is closed by that operator's infixAfter, since
      // tokens 33 to 38 close none.
      if (t2 != nullptr) {
        writeFunction(out, t1);
        out << comparisonText<T>(t);
        writeFunction(out, t2);
      } else {
        out << comparisonText<T>(t);
        writeFunction(out, t1);
        out << "[";
      }
      break;
    case T::INTERVAL:
      if (t2 != nullptr) {
        out << "[";
        writeBounds(out, t1, t2, nullptr, nullptr, false);
        out << " [";
      }
      break;
    case T::DEADLOCK: out << "DEADLOCK"; break;
    default: break;
  }
}

template <class Atom>
void CSLLabel<Atom>::infixMid(std::ostream& out) const {
  const auto t = this->getToken();
  switch (t) {
    case T::ATOM: this->writeAtom(out); break;
    case T::AND: out << " & "; break;
    case T::OR:
    case T::IMP:
    case T::RIMP:
    case T::EQV: out << connective(t); break;
    case T::UNTIL_T:
    case T::UNTIL_TR:
      out << " U [";
      writeBounds(out, this->function(0), this->function(1), this->function(2), this->function(3), t == T::UNTIL_TR);
      out << " ";
      break;
    case T::UNTIL: out << " U "; break;
    case T::FILTER: out << "{"; break;
    default: break;
  }
}

template <class Atom>
void CSLLabel<Atom>::infixAfter(std::ostream& out) const {
  const auto t = this->getToken();
  // The ranges cover tokens 4 to 20, 23 to 25 and 27 to 30. AND (3) stays out because it opens no
  // bracket, STEADY_REWARD (26) because it writes only "S ".
  if (t == T::NEG || (t >= T::OR && t <= T::PROB_QUERY) || (t >= T::PROB_REWARD_BOUND && t <= T::STEADY_QUERY) ||
      (t >= T::STEADY_BOUND && t <= T::REWARD_QUERY)) {
    out << "]";
  } else if (t == T::FILTER) {
    out << "}";
  }
}

template <class Atom>
double CSLLabel<Atom>::computeLowerRewardBound() const {
  return vesk::formula::temporal::computeFunction(this->function(2), "lower reward bound");
}

template <class Atom>
double CSLLabel<Atom>::computeUpperRewardBound() const {
  return vesk::formula::temporal::computeFunction(this->function(3), "upper reward bound");
}

// The member bodies are visible only in this source, so a label over another atom type needs its
// own instantiation here.
template class CSLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::csl
