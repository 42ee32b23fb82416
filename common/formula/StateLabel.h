// The label of the nodes of a state logic (the interval and the boolean
// formulas): the token and the name of an atom's variable, and the
// connectives with their operands and texts. Each logic adds its atoms'
// content, texts, checks and order.
#pragma once

#include <ostream>
#include <string>

#include "common/auxi/TextHelpers.h"
#include "common/formula/Label.h"

namespace vesk::formula {

// F: the formula class with the tokens FALSE_, TRUE_, NEG, AND, OR, IMP,
// RIMP and EQV, where NEG to EQV are the connectives and AND to EQV the
// binary ones.
template <class F>
class StateLabel : public Label {
 public:
  using TType = typename F::TType;

  bool hasDown() const override { return token_ >= F::NEG && token_ <= F::EQV; }
  bool hasRight() const override { return token_ >= F::AND && token_ <= F::EQV; }
  bool commutative() const override { return token_ == F::AND || token_ == F::OR || token_ == F::EQV; }
  // A negation and the binary connectives but the conjunction stand in
  // parentheses.
  void infixBefore(std::ostream& out) const override {
    if (token_ == F::NEG) {
      out << "! (";
    } else if (token_ >= F::OR && token_ <= F::EQV) {
      out << "(";
    }
  }
  void infixAfter(std::ostream& out) const override {
    if (token_ == F::NEG || (token_ >= F::OR && token_ <= F::EQV)) out << ")";
  }

  TType getToken() const { return token_; }
  const std::string& getName() const { return name_; }

 protected:
  StateLabel(TType token, const std::string& name) : token_(token), name_(name) {}

  // The texts of the constants and of the connectives between their
  // operands; false, writing nothing, for an atom.
  bool writeConnective(std::ostream& out) const {
    switch (token_) {
      case F::FALSE_: out << "false"; return true;
      case F::TRUE_: out << "true"; return true;
      case F::NEG: return true;
      case F::AND: out << " && "; return true;
      case F::OR: out << " || "; return true;
      case F::IMP: out << " -> "; return true;
      case F::RIMP: out << " <- "; return true;
      case F::EQV: out << " <-> "; return true;
      default: return false;
    }
  }
  // The atom's variable, quoted where its name needs it.
  void writeName(std::ostream& out) const {
    if (vesk::aux::needsQuot(name_)) {
      out << vesk::aux::mkQuotedString(name_);
    } else {
      out << name_;
    }
  }

  const TType token_;
  const std::string name_;
};

}  // namespace vesk::formula
