#include "analyser/csl/CSLLabel.h"

#include <memory>
#include <ostream>

#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::csl {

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
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 19:
    case 21:
    case 22:
    case 23:
    case 27:
    case 28:
    case 29:
    case 40: return true;
    default: return false;
  }
}

const char* connective(int32_t t) {
  switch (t) {
    case 4: return " | ";
    case 5: return " => ";
    case 6: return " <= ";
    case 7: return " <=> ";
    default: return "";
  }
}

const char* comparison(int32_t t) {
  switch (t) {
    case 33: return "<";
    case 34: return "<=";
    case 35: return ">";
    case 36: return ">=";
    case 37: return "=";
    case 38: return "!=";
    default: return "";
  }
}

// " F [", " G [", " X [" for the eventually, globally and next families.
const char* pathOp(int32_t t) {
  switch (t) {
    case 9:
    case 12:
    case 17: return " F [";
    case 10:
    case 13:
    case 18: return " G [";
    case 11:
    case 14:
    case 15: return " X [";
    default: return "";
  }
}

}  // namespace

template <class Atom>
CSLLabel<Atom>::CSLLabel(TType token, Atom* atom, std::string name, Function* lowerTime, Function* upperTime,
                         Function* lowerReward, Function* upperReward)
    : token_(token),
      atom_(atom),
      name_(std::move(name)),
      lowerTime_(hold(lowerTime)),
      upperTime_(hold(upperTime)),
      lowerReward_(hold(lowerReward)),
      upperReward_(hold(upperReward)) {}

template <class Atom>
CSLLabel<Atom>::~CSLLabel() {
  delete atom_;
  release(lowerTime_);
  release(upperTime_);
  release(lowerReward_);
  release(upperReward_);
}

template <class Atom>
bool CSLLabel<Atom>::hasDown() const {
  return (token_ >= 1 && token_ <= 25) || (token_ >= 27 && token_ <= 30) || token_ == 40;
}

template <class Atom>
bool CSLLabel<Atom>::hasRight() const {
  return isBinary(token_);
}

template <class Atom>
bool CSLLabel<Atom>::commutative() const {
  return token_ == 3 || token_ == 4 || token_ == 7;
}

template <class Atom>
void CSLLabel<Atom>::infixBefore(std::ostream& out) const {
  switch (token_) {
    case 2: out << "~ ["; break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 19: out << " ["; break;
    case 9:
    case 10:
    case 11:
      out << pathOp(token_);
      put(out, lowerTime_);
      out << ",";
      put(out, upperTime_);
      out << "] [";
      break;
    case 12:
    case 13:
    case 14:
      out << pathOp(token_);
      put(out, lowerTime_);
      out << ",";
      put(out, upperTime_);
      out << "][";
      put(out, lowerReward_);
      out << ",";
      put(out, upperReward_);
      out << "] [";
      break;
    case 15:
    case 17:
    case 18: out << pathOp(token_); break;
    case 20: out << "P =? ["; break;
    case 23: out << "P{\"" << name_ << "\"} "; break;
    case 24: out << "P{\"" << name_ << "\"}=? [ "; break;
    case 25: out << "S =? ["; break;
    case 26:
    case 27: out << "S "; break;
    case 28: out << "P "; break;
    case 29: out << "R{\"" << name_ << "\"} "; break;
    case 30: out << "R{\"" << name_ << "\"}=? ["; break;
    case 31:
      out << "C<=";
      put(out, lowerTime_);
      break;
    case 32:
      out << "I=";
      put(out, lowerTime_);
      break;
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
      if (upperTime_ != nullptr) {
        put(out, lowerTime_);
        out << comparison(token_);
        put(out, upperTime_);
      } else {
        out << comparison(token_);
        put(out, lowerTime_);
        out << "[";
      }
      break;
    case 39:
      if (upperTime_ != nullptr) {
        out << "[";
        put(out, lowerTime_);
        out << ",";
        put(out, upperTime_);
        out << "] [";
      }
      break;
    case 41: out << "DEADLOCK"; break;
    default: break;
  }
}

template <class Atom>
void CSLLabel<Atom>::infixMid(std::ostream& out) const {
  switch (token_) {
    case 0:
      if (atom_ != nullptr && atom_->getRep() != nullptr) atom_->getRep()->output(out);
      break;
    case 3: out << " & "; break;
    case 4:
    case 5:
    case 6:
    case 7: out << connective(token_); break;
    case 8:
      out << " U [";
      put(out, lowerTime_);
      out << ",";
      put(out, upperTime_);
      out << "] ";
      break;
    case 16: out << " U "; break;
    case 19:
      out << " U [";
      put(out, lowerTime_);
      out << ",";
      put(out, upperTime_);
      out << "][";
      put(out, lowerReward_);
      out << ",";
      put(out, upperReward_);
      out << "] ";
      break;
    case 40: out << "{"; break;
    default: break;
  }
}

template <class Atom>
void CSLLabel<Atom>::infixAfter(std::ostream& out) const {
  if (token_ == 2 || (token_ >= 4 && token_ <= 20) || (token_ >= 23 && token_ <= 25) ||
      (token_ >= 27 && token_ <= 30)) {
    out << "]";
  } else if (token_ == 40) {
    out << "}";
  }
}

template <class Atom>
void CSLLabel<Atom>::checkIntegrity() const {
  if (token_ != 0) return;
  if (atom_ == nullptr || atom_->getRep() == nullptr) throw vesk::exc::Exc(VESK_HERE, "no atomic formula?");
  atom_->getRep()->checkIntegrity();
}

template <class Atom>
bool CSLLabel<Atom>::checkLess(const vesk::formula::Label& other) const {
  if (&other == this) return false;
  const auto& o = static_cast<const CSLLabel&>(other);
  return rewrites::atomLabelLess(token_, atom_, o.token_, o.atom_);
}

template <class Atom>
double CSLLabel<Atom>::computeLowerTimeBound() const {
  return compute(lowerTime_, "lower time bound");
}

template <class Atom>
double CSLLabel<Atom>::computeUpperTimeBound() const {
  return compute(upperTime_, "upper time bound");
}

template <class Atom>
double CSLLabel<Atom>::computeLowerRewardBound() const {
  return compute(lowerReward_, "lower reward bound");
}

template <class Atom>
double CSLLabel<Atom>::computeUpperRewardBound() const {
  return compute(upperReward_, "upper reward bound");
}

template class CSLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::csl
