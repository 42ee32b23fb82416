// One bottom-up rewriting pass over a formula graph with ordered rules.
#pragma once

#include <list>
#include <memory>

#include "common/formula/TrRules.h"

namespace vesk::formula {

// F: the language's formula class, with getToken(), getRep(), a constructor
// from a node, createBinary(token, a, b) and createUnary(token, a).
template <class F>
class Transformer {
 public:
  void addBinaryRule(std::shared_ptr<BinaryTrRule<F>> rule) { binary_.push_back(std::move(rule)); }
  void addUnaryRule(std::shared_ptr<UnaryTrRule<F>> rule) { unary_.push_back(std::move(rule)); }
  void addNullaryRule(std::shared_ptr<NullaryTrRule<F>> rule) { nullary_.push_back(std::move(rule)); }

  // Shared sub-formulas are rewritten once per path that reaches them.
  F transform(const F& f) {
    const FormulaRep* rep = f.getRep();
    if (rep->getDown() != nullptr && rep->getRight() != nullptr) {
      F down = transform(F(rep->getDown()));
      F right = transform(F(rep->getRight()));
      for (auto& rule : binary_) {
        if (rule->isApplicable(f, down, right)) return rule->apply(f, down, right);
      }
      return F::createBinary(f.getToken(), down, right);
    }
    if (rep->getDown() != nullptr) {
      F down = transform(F(rep->getDown()));
      for (auto& rule : unary_) {
        if (rule->isApplicable(f, down)) return rule->apply(f, down);
      }
      return F::createUnary(f.getToken(), down);
    }
    for (auto& rule : nullary_) {
      if (rule->isApplicable(f)) return rule->apply(f);
    }
    return f;
  }

 private:
  std::list<std::shared_ptr<BinaryTrRule<F>>> binary_;
  std::list<std::shared_ptr<UnaryTrRule<F>>> unary_;
  std::list<std::shared_ptr<NullaryTrRule<F>>> nullary_;
};

}  // namespace vesk::formula
