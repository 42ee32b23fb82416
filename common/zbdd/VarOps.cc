/*
 * Restricts a set of markings by one variable, or flips that variable, by walking the diagram down
 * to the variable's level and rebuilding the nodes above it. Levels grow downwards, so a node past
 * the variable ends the walk. The public functions check their operands, bind the unary cache to
 * the variable and only then start a worker, because cache entries do not record which variable
 * they were made for.
 */
#include "common/zbdd/VarOps.h"

namespace vesk::zbdd {

namespace {
using vesk::dd::OpCode;
constexpr uint32_t kSubset0 = vesk::dd::code(OpCode::Subset0);
constexpr uint32_t kSubset1 = vesk::dd::code(OpCode::Subset1);
constexpr uint32_t kChange = vesk::dd::code(OpCode::Change);

template <class Worker>
Zbdd runVarOp(const Zbdd& a, uint32_t var, uint32_t code, Worker worker) {
  Zbdd::checkOperand_(a);
  Zbdd::checkVar_(var);
  return Zbdd(Zbdd::withRetry_([&] {
    // Collection clears the cache and forgets its variable.
    Zbdd::useUnaryVar_(code, var);
    return worker(a.getRoot(), var);
  }));
}
}  // namespace

uint32_t Zbdd::subset0_(uint32_t n, uint32_t var) {
  const Node nd = nodes_[n];
  // Below var (terminals included) var is 0 everywhere.
  if (nd.level > var) return n;
  if (nd.level == var) return nd.low;
  uint32_t r;
  if (unaryOpCache_->lookup(OpCode::Subset0, n, r)) return r;
  // A statement of its own fixes that the low side is built first; the order of two call arguments
  // is unspecified.
  const uint32_t lo = subset0_(nd.low, var);
  r = insert_(nd.level, lo, subset0_(nd.high, var));
  unaryOpCache_->store(OpCode::Subset0, n, r);
  // Tells useUnaryVar_ that entries for the bound variable now exist.
  noteUnaryStore_(kSubset0);
  return r;
}

uint32_t Zbdd::subset1_(uint32_t n, uint32_t var) {
  const Node nd = nodes_[n];
  if (nd.level > var) return 0;
  // The high child no longer mentions var, so var reads as 0 in the result.
  if (nd.level == var) return nd.high;
  uint32_t r;
  if (unaryOpCache_->lookup(OpCode::Subset1, n, r)) return r;
  const uint32_t lo = subset1_(nd.low, var);
  r = insert_(nd.level, lo, subset1_(nd.high, var));
  unaryOpCache_->store(OpCode::Subset1, n, r);
  noteUnaryStore_(kSubset1);
  return r;
}

uint32_t Zbdd::change_(uint32_t n, uint32_t var) {
  const Node nd = nodes_[n];
  // var was 0 in all of n and becomes 1: the base (node 1) turns into the node (var, 0, 1). The
  // empty set stays empty, since a high child 0 gives low.
  if (nd.level > var) return insert_(var, 0, n);
  if (nd.level == var) return insert_(var, nd.high, nd.low);
  uint32_t r;
  if (unaryOpCache_->lookup(OpCode::Change, n, r)) return r;
  const uint32_t lo = change_(nd.low, var);
  r = insert_(nd.level, lo, change_(nd.high, var));
  unaryOpCache_->store(OpCode::Change, n, r);
  noteUnaryStore_(kChange);
  return r;
}

Zbdd subset0(const Zbdd& a, uint32_t var) { return runVarOp(a, var, kSubset0, Zbdd::subset0_); }
Zbdd subset1(const Zbdd& a, uint32_t var) { return runVarOp(a, var, kSubset1, Zbdd::subset1_); }
Zbdd change(const Zbdd& a, uint32_t var) { return runVarOp(a, var, kChange, Zbdd::change_); }

}  // namespace vesk::zbdd
