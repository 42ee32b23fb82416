// The evaluator of expression trees behind the simulation evaluator. The
// special operations are hooks that the concrete evaluator supplies; they
// are resolved at compile time. The operations the base defines itself are
// computed in its own loop unless the concrete evaluator has its own form.
#pragma once

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

// Concrete: the evaluator deriving from this; Value: the result type; Arg:
// the argument type; Func: the function type whose kinetic parameters and
// grid the evaluation uses. Raising marks the raising numeric conventions
// (division by zero, domain errors), the only ones there are.
template <class Concrete, class Value, class Arg, class Func, bool Raising>
class EvaluatorBase {
 public:
  explicit EvaluatorBase(const Func* function) : function(function) {}

  Value compute_(const RFDAGS& node, const Arg* a) const;

  Value op_MA(const RFDAGS& node, const Arg* a) const;
  Value op_BIOLEVEL(const RFDAGS& node, const Arg* a) const;
  // The divisor first: a zero divisor raises before the dividend is read.
  Value op_DIV(const RFDAGS& node, const Arg* a) const;
  Value op_MOD(const RFDAGS& node, const Arg* a) const;
  Value op_SQRT(const RFDAGS& node, const Arg* a) const;
  Value op_LOG(const RFDAGS& node, const Arg* a) const;
  Value op_LOG10(const RFDAGS& node, const Arg* a) const;
  Value op_MOVE2DGRID(const RFDAGS& node, const Arg* a) const;
  Value op_PRED(const RFDAGS& node, const Arg* a) const;
  Value op_SUCC(const RFDAGS& node, const Arg* a) const;

  const Func* getFunction() const { return function; }

 protected:
  Value child(const RFDAGS& node, size_t i, const Arg* a) const { return compute_(node.children.at(i), a); }
  Value variable(unsigned id, const RFDAGS& node, const Arg* a) const;
  [[noreturn]] void forbidden(const RFDAGS& node) const;

  const Func* function;

 private:
  const Concrete& self() const { return static_cast<const Concrete&>(*this); }
};

}  // namespace vesk::functions
