// Function comparison on a set of markings: the markings of S for which
// Cmp(f1, f2) holds, found by walking the diagram instead of the markings.
// Only the levels that the functions read are expanded value by value (the
// arguments get each value as the walk descends); below the last read
// variable a sub-diagram is kept or dropped whole after one evaluation.
// Results of nodes at or above the first read variable are cached by node
// for the one call; the cache is cleared at every call. Comparisons of two
// linear functions take the partial-sum walk of AbstractLinear.h instead.
//
// Made for bounded sets that visit every level the functions read; a read
// level with a non-empty last interval, or a path that skips a read
// variable, raises vesk::exc::Exc "unbounded place met in abstract\n".
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/dd/AbstractOperands.h"
#include "common/dd/InterruptPoll.h"
#include "common/exc/Interrupt.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/Evaluator.h"
#include "common/idd/AbstractLinear.h"
#include "common/idd/Idd.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

namespace detail {

[[noreturn]] void unboundedAbstract();

// A read variable strictly between the levels from and to (up to last).
inline bool skipsRead(const std::vector<bool>& vars, uint32_t from, uint32_t to, uint32_t last) {
  for (uint32_t v = from + 1; v < to && v <= last; ++v) {
    if (vars[v]) return true;
  }
  return false;
}

// Abstractions over sums of many places can run long: poll now and then.
inline vesk::dd::InterruptPoll abstractPoll;

}  // namespace detail

template <class Cmp, class Ev, class Args>
uint32_t Idd::abstract_(uint32_t a, Ev& ev1, Args& args1, Ev& ev2, Args& args2, const std::vector<bool>& vars,
                        uint32_t minVar, uint32_t maxVar) {
  if (a == EMPTY) return EMPTY;
  if (detail::abstractPoll.due()) VESK_POLL_INTERRUPT();
  const Node& n = nodes_[a];
  const uint32_t level = n.level;
  if (a == ALL || level > maxVar) {
    // Every read variable has its value: one evaluation decides.
    return Cmp::op(ev1(args1), ev2(args2)) ? a : EMPTY;
  }
  constexpr uint32_t k = vesk::dd::AbstractOpCode<Cmp>::value;
  vesk::dd::AbstractOpCache& cache = *abstractOpCache_;
  {
    uint32_t hit;
    if (cache.lookup(k, a, hit)) return hit;
  }
  const bool read = vars[level];
  ScratchFrame f;
  uint32_t lower = 0;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin();; ++c) {
    const uint32_t child = *c;
    if (b.atEnd()) {
      // The last interval [bn, oo): empty in bounded sets.
      if (child == EMPTY) {
        f.push(EMPTY);
      } else {
        if (read) detail::unboundedAbstract();
        if (detail::skipsRead(vars, level, nodes_[child].level, maxVar)) detail::unboundedAbstract();
        const uint32_t r = abstract_<Cmp>(child, ev1, args1, ev2, args2, vars, minVar, maxVar);
        f.push(r);
      }
      break;
    }
    const uint32_t upper = *b;
    if (child == EMPTY) {
      f.push(EMPTY);
      f.push(upper);
    } else {
      if (detail::skipsRead(vars, level, nodes_[child].level, maxVar)) detail::unboundedAbstract();
      if (read) {
        for (uint32_t x = lower; x < upper; ++x) {
          args1.set(x, level);
          args2.set(x, level);
          const uint32_t r = abstract_<Cmp>(child, ev1, args1, ev2, args2, vars, minVar, maxVar);
          f.push(r);
          f.push(x + 1);
        }
      } else {
        const uint32_t r = abstract_<Cmp>(child, ev1, args1, ev2, args2, vars, minVar, maxVar);
        f.push(r);
        f.push(upper);
      }
    }
    VESK_POLL_INTERRUPT();
    lower = upper;
    ++b;
  }
  const uint32_t r = insert_(level, f.data(), (f.size() - 1) / 2);
  // Below the first read variable a result depends on the values above.
  if (level <= minVar) {
    cache.store(k, a, r);
  }
  return r;
}

template <class Cmp, class Ev, class Args>
Idd Idd::abstract(const Idd& s, Ev& ev1, Args& args1, Ev& ev2, Args& args2, const std::set<std::string>& names) {
  checkOperand_(s);
  abstractOpCache_->clear();
  args1.add(0, varNr_);
  args2.add(0, varNr_);
  // A named struct: clang before 16 lets no lambda capture a structured binding.
  const vesk::dd::ReadLevels levels =
      vesk::dd::readLevels(*ddDict_, varNr_, names, [](const std::string& name, uint32_t) {
        throw vesk::exc::Exc(VESK_HERE, "abstract: the variable '" + name + "' has no level in the diagrams");
      });
  const uint32_t root = s.getRoot();
  if (root == EMPTY) return Idd();
  if (names.empty()) {
    // Constant functions: all or nothing.
    return Cmp::op(ev1(args1), ev2(args2)) ? s : Idd();
  }
  if (levels.minVar < nodes_[root].level) detail::unboundedAbstract();
  return Idd(withRetry_(
      [&] { return abstract_<Cmp>(root, ev1, args1, ev2, args2, levels.vars, levels.minVar, levels.maxVar); }));
}

template <class Cmp>
Idd Idd::abstract(const Idd& s, const vesk::functions::Function* f1, const vesk::functions::Function* f2) {
  if constexpr (vesk::functions::LinearCmpOf<Cmp>::known) {
    // Sums of places (the common case) are decided by partial sums.
    if (const auto d = vesk::functions::linearDifference(*f1, *f2))
      return abstractLinear(s, vesk::functions::LinearCmpOf<Cmp>::value, *d);
  }
  vesk::dd::ComparedFunctions c(f1, f2);
  return abstract<Cmp>(s, c.ev1, *c.args1, c.ev2, *c.args2, c.names);
}

}  // namespace vesk::idd

#define VESK_IDD_ABSTRACT_EXTERN(CMP)                                                                        \
  extern template vesk::idd::Idd vesk::idd::Idd::abstract<CMP>(const Idd&, const vesk::functions::Function*, \
                                                               const vesk::functions::Function*);
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::GE<double>)
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::G<double>)
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::LE<double>)
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::L<double>)
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::EQ<double>)
VESK_IDD_ABSTRACT_EXTERN(vesk::functions::NE<double>)
#undef VESK_IDD_ABSTRACT_EXTERN
