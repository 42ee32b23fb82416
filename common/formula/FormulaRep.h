// One immutable formula node: a label it owns and up to two operands.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "common/formula/Label.h"

namespace vesk::formula {

class FStorage;

class FormulaRep {
 public:
  virtual ~FormulaRep();  // deletes the label, never the operands
  FormulaRep(const FormulaRep&) = delete;
  FormulaRep& operator=(const FormulaRep&) = delete;

  const Label* getLabel() const { return label_; }
  const FormulaRep* getDown() const { return down_; }
  const FormulaRep* getRight() const { return right_; }

  // Counts handles only; reaching 0 frees nothing. Atomic: checkers copy
  // handles on worker threads.
  void incref() const { refs_.fetch_add(1, std::memory_order_relaxed); }
  void decref() const { refs_.fetch_sub(1, std::memory_order_acq_rel); }
  uint64_t refs() const { return refs_.load(std::memory_order_acquire); }

  bool getMark() const { return mark_; }
  void setMark(bool mark) const { mark_ = mark; }
  void markFormula() const;

  // The node's identity in the order of creation within its store (from 1).
  // Commutative operands and store keys are ordered by it, so that output
  // never depends on where the allocator put a node.
  uint64_t serial() const { return serial_; }

  void checkIntegrity() const;

  void output(std::ostream& out) const;
  static void output_(const FormulaRep* node, std::ostream& out);
  std::string toString() const;

 private:
  friend class FStorage;
  FormulaRep(Label* label, const FormulaRep* down, const FormulaRep* right, uint64_t serial)
      : label_(label), down_(down), right_(right), serial_(serial) {}

  Label* const label_;
  const FormulaRep* const down_;
  const FormulaRep* const right_;
  mutable std::atomic<uint64_t> refs_{0};
  mutable bool mark_ = false;
  const uint64_t serial_;
};

// Serial of a possibly absent node: absent comes first.
inline uint64_t serialOf(const FormulaRep* node) { return node == nullptr ? 0 : node->serial(); }

std::ostream& operator<<(std::ostream& out, const FormulaRep& node);

}  // namespace vesk::formula
