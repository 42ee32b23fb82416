// The reference-counted handle on a formula node. Each language derives its
// formula class from Formula<Cfg> and so gets a node store of its own.
#pragma once

#include <vector>

#include "common/formula/FStorage.h"
#include "common/formula/FormulaRep.h"

namespace vesk::formula {

// Cfg names the language; Cfg::Handle is its formula class, which the
// visitor walk hands to the visitor.
template <class Cfg>
class Formula {
 public:
  Formula() = default;  // holds no node
  explicit Formula(const FormulaRep* rep) : rep_(rep) {
    if (rep_ != nullptr) rep_->incref();
  }
  Formula(const Formula& other) : rep_(other.rep_) {
    if (rep_ != nullptr) rep_->incref();
  }
  Formula& operator=(const Formula& other) {
    if (other.rep_ != nullptr) other.rep_->incref();
    if (rep_ != nullptr) rep_->decref();
    rep_ = other.rep_;
    return *this;
  }
  virtual ~Formula() {
    if (rep_ != nullptr) rep_->decref();
  }

  const FormulaRep* getRep() const { return rep_; }

  // Pre-order walk of the graph below node, down before right; a shared
  // node is visited once per path that reaches it. The operands still to
  // walk wait on a stack of their own, so any depth is walked.
  template <class Visitor>
  void accept_(const FormulaRep* node, Visitor& visitor) const {
    std::vector<const FormulaRep*> pending{node};
    while (!pending.empty()) {
      const FormulaRep* next = pending.back();
      pending.pop_back();
      if (next == nullptr) continue;
      {
        typename Cfg::Handle handle(next);
        visitor.visit(handle);
      }
      pending.push_back(next->getRight());
      pending.push_back(next->getDown());
    }
  }

  static FStorage storage_;

 protected:
  const FormulaRep* rep_ = nullptr;
};

template <class Cfg>
FStorage Formula<Cfg>::storage_;

}  // namespace vesk::formula
