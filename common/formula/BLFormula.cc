/*
 * Builds boolean formula nodes and reads them back. Each factory puts a token and a name in a new
 * label, and make has the language's shared store turn it into a node held by a counted handle.
 * The accessors go through the root's label, so they need a handle that holds a node.
 */
#include "common/formula/BLFormula.h"

#include <iostream>

#include "common/formula/BLLabel.h"
#include "common/formula/BLNamesCheckerVisitor.h"

namespace vesk::bl {

namespace {

// The store owns the label from here on, even if creation throws. A null operand means none, and
// for a commutative label the store may swap the two operands.
BLFormula make(BLLabel* label, const BLFormula* down, const BLFormula* right) {
  return BLFormula(BLFormula::storage_.create(label, down == nullptr ? nullptr : down->getRep(),
                                              right == nullptr ? nullptr : right->getRep()));
}

const BLLabel& labelOf(const BLFormula& f) { return static_cast<const BLLabel&>(*f.getRep()->getLabel()); }

}  // namespace

BLFormula BLFormula::createConst(TType token) { return make(new BLLabel(token, ""), nullptr, nullptr); }

BLFormula BLFormula::createVar(const std::string& name) { return make(new BLLabel(VAR, name), nullptr, nullptr); }

BLFormula BLFormula::createNeg(const BLFormula& f) { return make(new BLLabel(NEG, ""), &f, nullptr); }

BLFormula BLFormula::createUnary(TType token, const BLFormula& f) { return make(new BLLabel(token, ""), &f, nullptr); }

BLFormula BLFormula::createBinary(TType token, const BLFormula& a, const BLFormula& b) {
  return make(new BLLabel(token, ""), &a, &b);
}

BLFormula::TType BLFormula::getToken() const { return labelOf(*this).getToken(); }

std::string BLFormula::getName() const { return labelOf(*this).getName(); }

bool BLFormula::checkNames(vesk::formula::NamesChecker& checker) const {
  // A handle without a node has no names to reject, and the walk's results need no printing.
  if (rep_ == nullptr) return true;
  NamesCheckerVisitor visitor(checker);
  accept_(rep_, visitor);
  if (visitor.rejected().empty()) return true;
  std::cerr << "Unknown names:\n";
  // A shared node is walked once per path, so one unknown name can be listed several times.
  for (const std::string& name : visitor.rejected()) std::cerr << name << "\n";
  return false;
}

void NamesCheckerVisitor::visit(const BLFormula& f) {
  if (f.getToken() != BLFormula::VAR) return;
  std::string name = f.getName();
  if (!checker_.checkName(name)) rejected_.push_back(name);
}

}  // namespace vesk::bl
