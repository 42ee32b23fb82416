/*
 * Builds interval formula nodes and reads them back. All factories end in make, which stores a
 * label of token, name and two numbers in the language's shared store and returns a counted
 * handle. What the two numbers mean depends on the token: a comparison uses the first as its
 * value, VAR_IN uses both as bounds, and other nodes leave them 0.
 */
#include "common/formula/ILFormula.h"

#include <iostream>

#include "common/formula/ILLabel.h"
#include "common/formula/ILNamesCheckerVisitor.h"

namespace vesk::il {

namespace {

// Passes ownership of the label to the store. The store may swap the operands of a commutative
// label, so down need not be the first argument given.
ILFormula make(ILLabel* label, const ILFormula* down, const ILFormula* right) {
  return ILFormula(ILFormula::storage_.create(label, down == nullptr ? nullptr : down->getRep(),
                                              right == nullptr ? nullptr : right->getRep()));
}

// Needs a handle that holds a node, since the node is dereferenced unchecked.
const ILLabel& labelOf(const ILFormula& f) { return static_cast<const ILLabel&>(*f.getRep()->getLabel()); }

}  // namespace

ILFormula ILFormula::createConst(TType token) { return make(new ILLabel(token, "", 0, 0), nullptr, nullptr); }

ILFormula ILFormula::createVarVal(TType token, const std::string& name, uint32_t value) {
  return make(new ILLabel(token, name, value, 0), nullptr, nullptr);
}

// The upper bound is exclusive: ("p", 2, 5) stores value 2 and upper 5 and holds for counts 2, 3
// and 4. The bounds are not compared here.
ILFormula ILFormula::createVarIn(const std::string& name, uint32_t lower, uint32_t upper) {
  return make(new ILLabel(VAR_IN, name, lower, upper), nullptr, nullptr);
}

ILFormula ILFormula::createVarIn(const std::string& name, Interval interval) {
  return createVarIn(name, interval.lower, interval.upper);
}

ILFormula ILFormula::createNeg(const ILFormula& f) { return make(new ILLabel(NEG, "", 0, 0), &f, nullptr); }

ILFormula ILFormula::createUnary(TType token, const ILFormula& f) {
  return make(new ILLabel(token, "", 0, 0), &f, nullptr);
}

ILFormula ILFormula::createBinary(TType token, const ILFormula& a, const ILFormula& b) {
  return make(new ILLabel(token, "", 0, 0), &a, &b);
}

ILFormula::TType ILFormula::getToken() const { return labelOf(*this).getToken(); }

// For VAR_IN this is the lower bound, which shares the value slot.
uint32_t ILFormula::getVal() const { return labelOf(*this).getValue(); }

// Meaningful for VAR_IN only; a comparison keeps 0 in the upper slot.
Interval ILFormula::getInterval() const {
  const ILLabel& l = labelOf(*this);
  return Interval(l.getValue(), l.getUpper());
}

std::string ILFormula::getName() const { return labelOf(*this).getName(); }

bool ILFormula::checkNames(vesk::formula::NamesChecker& checker) const {
  if (rep_ == nullptr) return true;
  NamesCheckerVisitor visitor(checker);
  accept_(rep_, visitor);
  if (visitor.rejected().empty()) return true;
  std::cerr << "Unknown names:\n";
  for (const std::string& name : visitor.rejected()) std::cerr << name << "\n";
  return false;
}

void NamesCheckerVisitor::visit(const ILFormula& f) {
  ILFormula::TType t = f.getToken();
  // Relies on the atoms having adjacent token numbers, VAR_IN (2) to GT (8); constants and
  // connectives carry an empty name that must not reach the checker.
  if (t < ILFormula::VAR_IN || t > ILFormula::GT) return;
  std::string name = f.getName();
  if (!checker_.checkName(name)) rejected_.push_back(name);
}

}  // namespace vesk::il
