#include "common/formula/FormulaRep.h"

#include <ostream>
#include <sstream>
#include <vector>

#include "common/exc/Exc.h"

namespace vesk::formula {

FormulaRep::~FormulaRep() { delete label_; }

// Every walk below keeps the operands still to visit on a stack of its own:
// a formula is as deep as its text is long.

void FormulaRep::markFormula() const {
  std::vector<const FormulaRep*> pending{this};
  while (!pending.empty()) {
    const FormulaRep* node = pending.back();
    pending.pop_back();
    if (node == nullptr || node->mark_) continue;
    node->mark_ = true;
    pending.push_back(node->right_);
    pending.push_back(node->down_);
  }
}

void FormulaRep::checkIntegrity() const {
  // The node first, then its down operand, then its right one.
  std::vector<const FormulaRep*> pending{this};
  while (!pending.empty()) {
    const FormulaRep* node = pending.back();
    pending.pop_back();
    const Label& label = *node->label_;
    label.checkIntegrity();
    if (label.hasDown() && node->down_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "No needed down subgraph");
    if (!label.hasDown() && node->down_ != nullptr) throw vesk::exc::Exc(VESK_HERE, "Extra down subgraph");
    if (label.hasRight() && node->right_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "No needed right subgraph");
    if (!label.hasRight() && node->right_ != nullptr) throw vesk::exc::Exc(VESK_HERE, "Extra right subgraph");
    if (node->right_ != nullptr) pending.push_back(node->right_);
    if (node->down_ != nullptr) pending.push_back(node->down_);
  }
}

void FormulaRep::output_(const FormulaRep* root, std::ostream& out) {
  // Each node writes its three parts in turn, its operands in between.
  enum Part { BEFORE, MID, AFTER };
  struct Pending {
    const FormulaRep* node;
    Part next;
  };
  std::vector<Pending> pending{{root, BEFORE}};
  while (!pending.empty()) {
    Pending& top = pending.back();
    const FormulaRep* node = top.node;
    const Label& label = *node->label_;
    // The label says which operands print; a node that lacks one prints
    // nothing in its place rather than following a null pointer.
    switch (top.next) {
      case BEFORE:
        label.infixBefore(out);
        top.next = MID;
        if (label.hasDown() && node->down_ != nullptr) pending.push_back({node->down_, BEFORE});
        break;
      case MID:
        label.infixMid(out);
        top.next = AFTER;
        if (label.hasRight() && node->right_ != nullptr) pending.push_back({node->right_, BEFORE});
        break;
      case AFTER:
        label.infixAfter(out);
        pending.pop_back();
        break;
    }
  }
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
