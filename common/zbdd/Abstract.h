// Function comparison on sets of markings: the markings of S in which
// Cmp(f1, f2) holds, for the comparisons of
// common/functions/eval/Comparison.h over double. The functions read the
// value (0 or 1) of variable i at position i of their argument.
//
// Each call empties the abstract cache first: its entries hold no function
// identity. Below the last variable the functions read, whole sub-diagrams
// are kept or dropped after one evaluation; nodes above the first such
// variable are memoised. Comparisons of two linear functions take the
// partial-sum walk of AbstractLinear.h instead.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/dd/AbstractOperands.h"
#include "common/exc/Interrupt.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/Evaluator.h"
#include "common/zbdd/AbstractLinear.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// Every relevant variable holds the value of the marking being examined:
// 0 unless the path took the high branch of its node. A branch sets the
// value only for its own recursion and sets it back to 0 afterwards, so a
// variable that a later path jumps over reads 0.
template <class Cmp, class Ev, class Arg>
uint32_t Zbdd::abstract_(uint32_t n, const Ev& ev1, Arg& args1, const Ev& ev2, Arg& args2,
                         const std::vector<bool>& vars, uint32_t minVar, uint32_t maxVar) {
  constexpr uint32_t code = vesk::dd::AbstractOpCode<Cmp>::value;
  if (n == 0) return 0;
  const Node nd = nodes_[n];
  if (n == 1 || nd.level > maxVar) {
    const double x = ev1(args1);
    const double y = ev2(args2);
    return Cmp::op(x, y) ? n : 0;
  }
  uint32_t r;
  if (abstractOpCache_->lookup(code, n, r)) return r;
  uint32_t u = 0;
  uint32_t t = 0;
  auto rec = [&](uint32_t c) { return abstract_<Cmp, Ev, Arg>(c, ev1, args1, ev2, args2, vars, minVar, maxVar); };
  if (vars[nd.level]) {
    if (nd.low != 0) u = rec(nd.low);  // the variable is 0 here already
    if (nd.high != 0) {
      args1.set(1, nd.level);
      args2.set(1, nd.level);
      t = rec(nd.high);
      args1.set(0, nd.level);
      args2.set(0, nd.level);
    }
  } else {
    u = rec(nd.low);
    t = nd.high != nd.low ? rec(nd.high) : u;
  }
  VESK_POLL_INTERRUPT();
  r = insert_(nd.level, u, t);
  // Above n some relevant variable was fixed by the path: r depends on it.
  if (minVar < nd.level) return r;
  abstractOpCache_->store(code, n, r);
  return r;
}

template <class Cmp, class Ev, class Arg>
Zbdd Zbdd::abstract(const Zbdd& s, const Ev& ev1, Arg& args1, const Ev& ev2, Arg& args2,
                    const std::set<std::string>& readVars) {
  checkOperand_(s);
  abstractOpCache_->clear();
  args1.add(0, varNr_);
  args2.add(0, varNr_);
  // A named struct: clang before 16 lets no lambda capture a structured binding.
  const vesk::dd::ReadLevels levels =
      vesk::dd::readLevels(*ddDict_, varNr_, readVars, [](const std::string& name, uint32_t v) {
        throw vesk::exc::Exc(VESK_HERE, "no variable " + std::to_string(v) + " for " + name);
      });
  return Zbdd(withRetry_([&] {
    // A failed run may have left values of its path behind.
    for (uint32_t v = levels.minVar; v <= levels.maxVar && v < varNr_; ++v) {
      if (!levels.vars[v]) continue;
      args1.set(0, v);
      args2.set(0, v);
    }
    return abstract_<Cmp, Ev, Arg>(s.getRoot(), ev1, args1, ev2, args2, levels.vars, levels.minVar, levels.maxVar);
  }));
}

template <class Cmp>
Zbdd Zbdd::abstract(const Zbdd& s, const vesk::functions::Function* f1, const vesk::functions::Function* f2) {
  if (f1 == nullptr || f2 == nullptr) throw vesk::exc::Exc(VESK_HERE, "abstract: missing function");
  if constexpr (vesk::functions::LinearCmpOf<Cmp>::known) {
    // Sums of places (the common case) are decided by partial sums.
    if (const auto d = vesk::functions::linearDifference(*f1, *f2))
      return abstractLinear(s, vesk::functions::LinearCmpOf<Cmp>::value, *d);
  }
  vesk::dd::ComparedFunctions c(f1, f2);
  return abstract<Cmp, vesk::functions::Evaluator<double>, vesk::functions::FunctionArgument>(s, c.ev1, *c.args1, c.ev2,
                                                                                              *c.args2, c.names);
}

#define VESK_ZBDD_ABSTRACT(Cmp, Ext)                                                                            \
  Ext template Zbdd Zbdd::abstract<Cmp>(const Zbdd&, const vesk::functions::Function*,                          \
                                        const vesk::functions::Function*);                                      \
  Ext template Zbdd Zbdd::abstract<Cmp, vesk::functions::Evaluator<double>, vesk::functions::FunctionArgument>( \
      const Zbdd&, const vesk::functions::Evaluator<double>&, vesk::functions::FunctionArgument&,               \
      const vesk::functions::Evaluator<double>&, vesk::functions::FunctionArgument&, const std::set<std::string>&);

#define VESK_ZBDD_ABSTRACT_ALL(Ext)                    \
  VESK_ZBDD_ABSTRACT(vesk::functions::GE<double>, Ext) \
  VESK_ZBDD_ABSTRACT(vesk::functions::G<double>, Ext)  \
  VESK_ZBDD_ABSTRACT(vesk::functions::LE<double>, Ext) \
  VESK_ZBDD_ABSTRACT(vesk::functions::L<double>, Ext)  \
  VESK_ZBDD_ABSTRACT(vesk::functions::EQ<double>, Ext) \
  VESK_ZBDD_ABSTRACT(vesk::functions::NE<double>, Ext)

VESK_ZBDD_ABSTRACT_ALL(extern)

}  // namespace vesk::zbdd
