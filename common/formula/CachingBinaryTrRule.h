// A binary rule that does its work once per question: isApplicable
// computes and remembers, apply only reads what was remembered.
#pragma once

#include <optional>

#include "common/exc/Exc.h"
#include "common/formula/TrRules.h"

namespace vesk::formula {

template <class F>
class CachingBinaryTrRule : public BinaryTrRule<F> {
 public:
  struct Cache {
    F node;
    F down;
    F right;
    F result;
    bool applies;
  };

  CachingBinaryTrRule() = default;
  CachingBinaryTrRule(const CachingBinaryTrRule&) = delete;
  CachingBinaryTrRule& operator=(const CachingBinaryTrRule&) = delete;
  ~CachingBinaryTrRule() override { delete cache_; }

  bool isApplicable(const F& node, const F& down, const F& right) override {
    if (cache_ == nullptr) {
      cache_ = new Cache{node, down, right, node, false};
    } else if (sameQuestion(node, down, right)) {
      return cache_->applies;
    }
    bool applies = tryToApply(node, down, right);
    cache_->applies = applies;
    cache_->node = node;
    cache_->down = down;
    cache_->right = right;
    return applies;
  }

  F apply(const F& node, const F& down, const F& right) override {
    if (!isApplicable(node, down, right)) throw vesk::exc::Exc(VESK_HERE, "not applicable rule");
    return cache_->result;
  }

  // Decides the question; when the rule applies, stores its result with
  // setResult.
  virtual bool tryToApply(const F& node, const F& down, const F& right) = 0;

 protected:
  void setResult(const F& result) { cache_->result = result; }
  // Stores the result when there is one; whether there is.
  bool setResult(const std::optional<F>& result) {
    if (result) setResult(*result);
    return result.has_value();
  }

 private:
  bool sameQuestion(const F& node, const F& down, const F& right) const {
    return cache_->node.getRep() == node.getRep() && cache_->down.getRep() == down.getRep() &&
           cache_->right.getRep() == right.getRep();
  }

  Cache* cache_ = nullptr;
};

}  // namespace vesk::formula
