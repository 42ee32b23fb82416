#include "analyser/ltl/LTLLabel.h"

#include <memory>
#include <ostream>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::ltl {

namespace {

using vesk::functions::Function;

Function* hold(Function* f) {
  if (f != nullptr) f->incRef();
  return f;
}

void release(Function* f) {
  if (f != nullptr && f->decRef() == 0) delete f;
}

// A bound is evaluated as a constant: the argument carries no marking.
double compute(const Function* f, const char* what) {
  if (f == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("the formula has no ") + what);
  std::unique_ptr<vesk::functions::FunctionArgument> argument(f->createFunctionArgument());
  return f->compute(argument.get(), 1);
}

void put(std::ostream& out, Function* f) {
  if (f != nullptr) out << *f;
}

bool isBinary(int32_t t) {
  switch (t) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 14:
    case 17:
    case 18:
    case 20:
    case 29: return true;
    default: return false;
  }
}

const char* midText(int32_t t) {
  switch (t) {
    case 3: return " & ";
    case 4: return " | ";
    case 5: return " -> ";
    case 6: return " <- ";
    case 7: return " <-> ";
    case 12:
    case 17: return " R ";
    case 14: return " U ";
    case 18:
    case 20: return " [";
    case 29: return " {";
    default: return "";
  }
}

const char* comparison(int32_t t) {
  switch (t) {
    case 22: return " < ";
    case 23: return " <= ";
    case 24: return " > ";
    case 25: return " >= ";
    case 26: return " = ";
    case 27: return " != ";
    default: return "";
  }
}

const char* pathOp(int32_t t) {
  switch (t) {
    case 8:
    case 13: return " X [";
    case 10:
    case 15: return " F [";
    case 11:
    case 16: return " G [";
    default: return "";
  }
}

}  // namespace

template <class Atom>
LTLLabel<Atom>::LTLLabel(TType token, Atom* atom, Function* lowerTime, Function* upperTime)
    : token_(token), atom_(atom), lowerTime_(hold(lowerTime)), upperTime_(hold(upperTime)) {}

template <class Atom>
LTLLabel<Atom>::~LTLLabel() {
  delete atom_;
  release(lowerTime_);
  release(upperTime_);
}

template <class Atom>
bool LTLLabel<Atom>::hasDown() const {
  return (token_ >= 1 && token_ <= 21) || token_ == 29 || token_ == 30;
}

template <class Atom>
bool LTLLabel<Atom>::hasRight() const {
  return isBinary(token_);
}

template <class Atom>
bool LTLLabel<Atom>::commutative() const {
  return token_ == 3 || token_ == 4 || token_ == 7;
}

template <class Atom>
void LTLLabel<Atom>::infixBefore(std::ostream& out) const {
  switch (token_) {
    case 2: out << "~ ["; break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 14:
    case 17: out << "["; break;
    case 8:
    case 10:
    case 11:
      out << pathOp(token_);
      put(out, lowerTime_);
      out << ",";
      put(out, upperTime_);
      out << "] [";
      break;
    case 13:
    case 15:
    case 16: out << pathOp(token_); break;
    case 18: out << "P"; break;
    case 19: out << "P =? ["; break;
    case 20: out << "S"; break;
    case 21: out << "S =? ["; break;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
      if (upperTime_ != nullptr) {
        put(out, lowerTime_);
        out << comparison(token_);
        put(out, upperTime_);
      } else {
        out << comparison(token_);
        put(out, lowerTime_);
      }
      break;
    case 30: out << "$["; break;
    case 31: out << "DEADLOCK"; break;
    default: break;
  }
}

template <class Atom>
void LTLLabel<Atom>::infixMid(std::ostream& out) const {
  if (token_ == 0) {
    if (atom_ != nullptr && atom_->getRep() != nullptr) atom_->getRep()->output(out);
  } else if (token_ == 9) {
    out << " U [";
    put(out, lowerTime_);
    out << ",";
    put(out, upperTime_);
    out << "] ";
  } else {
    out << midText(token_);
  }
}

template <class Atom>
void LTLLabel<Atom>::infixAfter(std::ostream& out) const {
  if ((token_ >= 2 && token_ <= 21) || token_ == 30) {
    out << "]";
  } else if (token_ == 29) {
    out << "}";
  }
}

template <class Atom>
void LTLLabel<Atom>::checkIntegrity() const {
  if (token_ != 0) return;
  if (atom_ == nullptr || atom_->getRep() == nullptr) throw vesk::exc::Exc(VESK_HERE, "no atomic formula?");
  atom_->getRep()->checkIntegrity();
}

template <class Atom>
bool LTLLabel<Atom>::checkLess(const vesk::formula::Label& other) const {
  if (&other == this) return false;
  const auto& o = static_cast<const LTLLabel&>(other);
  return rewrites::atomLabelLess(token_, atom_, o.token_, o.atom_);
}

template <class Atom>
double LTLLabel<Atom>::computeLowerTimeBound() const {
  return compute(lowerTime_, "lower time bound");
}

template <class Atom>
double LTLLabel<Atom>::computeUpperTimeBound() const {
  return compute(upperTime_, "upper time bound");
}

template class LTLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::ltl
