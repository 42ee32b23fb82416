#include "common/formula/FormulaRep.h"

#include <ostream>
#include <sstream>

#include "common/exc/Exc.h"

namespace vesk::formula {

FormulaRep::~FormulaRep() { delete label_; }

void FormulaRep::markFormula() const {
  // Recurse down, iterate along the right operands.
  for (const FormulaRep* node = this; node != nullptr && !node->mark_; node = node->right_) {
    node->mark_ = true;
    if (node->down_ != nullptr) node->down_->markFormula();
  }
}

void FormulaRep::checkIntegrity() const {
  for (const FormulaRep* node = this; node != nullptr; node = node->right_) {
    const Label& label = *node->label_;
    label.checkIntegrity();
    if (label.hasDown() && node->down_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "No needed down subgraph");
    if (!label.hasDown() && node->down_ != nullptr) throw vesk::exc::Exc(VESK_HERE, "Extra down subgraph");
    if (label.hasRight() && node->right_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "No needed right subgraph");
    if (!label.hasRight() && node->right_ != nullptr) throw vesk::exc::Exc(VESK_HERE, "Extra right subgraph");
    if (node->down_ != nullptr) node->down_->checkIntegrity();
  }
}

void FormulaRep::output_(const FormulaRep* node, std::ostream& out) {
  const Label& label = *node->label_;
  label.infixBefore(out);
  // The label says which operands print; a node that lacks one prints
  // nothing in its place rather than following a null pointer.
  if (label.hasDown() && node->down_ != nullptr) output_(node->down_, out);
  label.infixMid(out);
  if (label.hasRight() && node->right_ != nullptr) output_(node->right_, out);
  label.infixAfter(out);
}

void FormulaRep::output(std::ostream& out) const { output_(this, out); }

std::string FormulaRep::toString() const {
  std::ostringstream out;
  output_(this, out);
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const FormulaRep& node) {
  node.output(out);
  return out;
}

}  // namespace vesk::formula
