// The rule interfaces of the formula transformer. In every call, node is
// the node as it was before the pass and down, right are its operands as
// already rewritten.
#pragma once

namespace vesk::formula {

template <class F>
class BinaryTrRule {
 public:
  virtual bool isApplicable(const F& node, const F& down, const F& right) = 0;
  // Only after isApplicable answered true for the same arguments.
  virtual F apply(const F& node, const F& down, const F& right) = 0;
  virtual ~BinaryTrRule() = default;
};

template <class F>
class UnaryTrRule {
 public:
  virtual bool isApplicable(const F& node, const F& down) = 0;
  virtual F apply(const F& node, const F& down) = 0;
  virtual ~UnaryTrRule() = default;
};

template <class F>
class NullaryTrRule {
 public:
  virtual bool isApplicable(const F& node) = 0;
  virtual F apply(const F& node) = 0;
  virtual ~NullaryTrRule() = default;
};

}  // namespace vesk::formula
