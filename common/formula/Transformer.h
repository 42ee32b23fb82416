// One bottom-up rewriting pass over a formula graph with ordered rules.
#pragma once

#include <list>
#include <memory>

#include "common/formula/HeapRecursion.h"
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
    return recurseOnHeap<F>(Frame{f}, [this](Frame& fr, const F* sub) { return step(fr, sub); });
  }

 private:
  // One node of the pass: its rewritten down operand once there is one.
  struct Frame {
    F f;
    F down{};
    bool haveDown = false;
  };

  Step<Frame, F> step(Frame& fr, const F* sub) {
    using S = Step<Frame, F>;
    const F& f = fr.f;
    const FormulaRep* rep = f.getRep();
    if (rep->getDown() == nullptr) {
      for (auto& rule : nullary_) {
        if (rule->isApplicable(f)) return S::done(rule->apply(f));
      }
      return S::done(f);
    }
    if (sub == nullptr) return S::call(Frame{F(rep->getDown())});
    if (rep->getRight() == nullptr) {
      for (auto& rule : unary_) {
        if (rule->isApplicable(f, *sub)) return S::done(rule->apply(f, *sub));
      }
      return S::done(F::createUnary(f.getToken(), *sub));
    }
    if (!fr.haveDown) {
      fr.down = *sub;
      fr.haveDown = true;
      return S::call(Frame{F(rep->getRight())});
    }
    for (auto& rule : binary_) {
      if (rule->isApplicable(f, fr.down, *sub)) return S::done(rule->apply(f, fr.down, *sub));
    }
    return S::done(F::createBinary(f.getToken(), fr.down, *sub));
  }

  std::list<std::shared_ptr<BinaryTrRule<F>>> binary_;
  std::list<std::shared_ptr<UnaryTrRule<F>>> unary_;
  std::list<std::shared_ptr<NullaryTrRule<F>>> nullary_;
};

}  // namespace vesk::formula
