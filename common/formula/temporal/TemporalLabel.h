// The label of a temporal formula node: the operator's token, the atom (a
// state formula) of an atom node, and up to N functions (bounds, the sides
// of a comparison). The logic gives its token set and its own texts.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>

#include "common/exc/Exc.h"
#include "common/formula/FormulaRep.h"
#include "common/formula/Label.h"

namespace vesk::functions {
class Function;
}

namespace vesk::formula::temporal {

using vesk::functions::Function;

// Functions are shared by reference count: rewrites rebuild labels over the
// same functions, and the last label to go deletes them.
Function* holdFunction(Function* f);
void releaseFunction(Function* f);
// A bound is evaluated as a constant: the argument carries no marking.
double computeFunction(const Function* f, const char* what);
// Writes nothing for an absent function.
void writeFunction(std::ostream& out, Function* f);
// "lo,hi]": an interval after its opening bracket.
void writeBounds(std::ostream& out, Function* lo, Function* hi);

// The comparison tokens of a logic (LT, LE, GT, GE, EQ, NEQ) as "<", "<=",
// ">", ">=", "=" and "!="; the empty text for any other token.
template <class Tokens>
const char* comparisonText(int32_t t) {
  switch (t) {
    case Tokens::LT: return "<";
    case Tokens::LE: return "<=";
    case Tokens::GT: return ">";
    case Tokens::GE: return ">=";
    case Tokens::EQ: return "=";
    case Tokens::NEQ: return "!=";
    default: return "";
  }
}

// Tokens: the logic's TType with ATOM = 0, the TokenSets kDown, kRight and
// kCommutative, and kAtomCheck, where an atom without its state formula is
// reported.
template <class Atom, class Tokens, size_t N>
class TemporalLabel : public vesk::formula::Label {
 public:
  using TType = typename Tokens::TType;

  // Takes the atom; holds a reference on every function. Functions not
  // given are null.
  template <class... Functions>
  requires(sizeof...(Functions) <= N) TemporalLabel(TType token, Atom* atom, Functions... functions)
      : token_(token), atom_(atom), functions_{functions...} {
    for (Function* f : functions_) holdFunction(f);
  }

  ~TemporalLabel() override {
    delete atom_;
    for (Function* f : functions_) releaseFunction(f);
  }

  bool hasDown() const override { return Tokens::kDown.has(token_); }
  bool hasRight() const override { return Tokens::kRight.has(token_); }
  bool commutative() const override { return Tokens::kCommutative.has(token_); }

  void checkIntegrity() const override {
    if (token_ != Tokens::ATOM) return;
    if (atom_ == nullptr || atom_->getRep() == nullptr) throw vesk::exc::Exc(Tokens::kAtomCheck, "no atomic formula?");
    atom_->getRep()->checkIntegrity();
  }

  // By token; atoms, the only labels with content of their own, by their
  // state formula's serial.
  bool checkLess(const vesk::formula::Label& other) const override {
    if (&other == this) return false;
    const auto& o = static_cast<const TemporalLabel&>(other);
    if (token_ != o.token_) return token_ < o.token_;
    if (token_ != Tokens::ATOM) return false;
    return serialOf(atom_) < serialOf(o.atom_);
  }

  TType getToken() const { return token_; }
  // Set for atom nodes only.
  const Atom* getAtom() const { return atom_; }

 protected:
  // A label equal to other, for a node rebuilt over new operands.
  TemporalLabel(const TemporalLabel& other)
      : vesk::formula::Label(),
        token_(other.token_),
        atom_(other.atom_ == nullptr ? nullptr : new Atom(*other.atom_)),
        functions_(other.functions_) {
    for (Function* f : functions_) holdFunction(f);
  }

  Function* function(size_t i) const { return functions_[i]; }
  void writeAtom(std::ostream& out) const {
    if (atom_ != nullptr && atom_->getRep() != nullptr) atom_->getRep()->output(out);
  }

 private:
  static uint64_t serialOf(const Atom* a) { return a == nullptr ? 0 : vesk::formula::serialOf(a->getRep()); }

  const TType token_;
  Atom* const atom_;
  const std::array<Function*, N> functions_;
};

// " F [", " G [" and " X [" for the tokens of the eventually, globally and
// next families of a logic (its TokenSets kFinally, kGlobally, kNext).
template <class Tokens>
const char* pathOpText(int32_t t) {
  if (Tokens::kFinally.has(t)) return " F [";
  if (Tokens::kGlobally.has(t)) return " G [";
  if (Tokens::kNext.has(t)) return " X [";
  return "";
}

// A label whose first two functions are the lower and the upper time bound.
template <class Atom, class Tokens, size_t N>
class TimeBoundLabel : public TemporalLabel<Atom, Tokens, N> {
 public:
  virtual bool hasLowerTimeBound() const { return this->function(0) != nullptr; }
  virtual bool hasUpperTimeBound() const { return this->function(1) != nullptr; }
  virtual Function* getLowerTimeBound() const { return this->function(0); }
  virtual Function* getUpperTimeBound() const { return this->function(1); }
  virtual double computeLowerTimeBound() const { return computeFunction(this->function(0), "lower time bound"); }
  virtual double computeUpperTimeBound() const { return computeFunction(this->function(1), "upper time bound"); }

 protected:
  using TemporalLabel<Atom, Tokens, N>::TemporalLabel;
  TimeBoundLabel(const TimeBoundLabel&) = default;
};

}  // namespace vesk::formula::temporal
