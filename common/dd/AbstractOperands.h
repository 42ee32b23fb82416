// What the function comparisons of both diagram packages share: the code
// of a comparison in the abstract cache, the levels the functions read,
// and the operands of a comparison of two functions.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "common/dd/DDDictionary.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/Evaluator.h"

namespace vesk::dd {

// A comparison's code in the abstract cache. Within one call any fixed code
// will do (the cache is cleared at every call), so comparisons of other
// value types share the default.
template <class Cmp>
struct AbstractOpCode : std::integral_constant<uint32_t, 6> {};
template <>
struct AbstractOpCode<vesk::functions::GE<double>> : std::integral_constant<uint32_t, 0> {};
template <>
struct AbstractOpCode<vesk::functions::G<double>> : std::integral_constant<uint32_t, 1> {};
template <>
struct AbstractOpCode<vesk::functions::LE<double>> : std::integral_constant<uint32_t, 2> {};
template <>
struct AbstractOpCode<vesk::functions::L<double>> : std::integral_constant<uint32_t, 3> {};
template <>
struct AbstractOpCode<vesk::functions::EQ<double>> : std::integral_constant<uint32_t, 4> {};
template <>
struct AbstractOpCode<vesk::functions::NE<double>> : std::integral_constant<uint32_t, 5> {};

// The levels of the variables a comparison reads: which ones, the first
// and the last (varNr and 0 for none).
struct ReadLevels {
  std::vector<bool> vars;
  uint32_t minVar;
  uint32_t maxVar;
};

// missing(name, level) raises for a name whose level is not below varNr.
template <class Missing>
ReadLevels readLevels(const DDDictionary& dict, uint32_t varNr, const std::set<std::string>& names, Missing&& missing) {
  ReadLevels r{std::vector<bool>(varNr, false), varNr, 0};
  for (const std::string& name : names) {
    const uint32_t v = dict.getVar(name);
    if (v >= varNr) missing(name, v);
    r.vars[v] = true;
    if (v < r.minVar) r.minVar = v;
    if (v > r.maxVar) r.maxVar = v;
  }
  return r;
}

// Two functions compared on a diagram: each with its argument and its
// evaluator, and the names both read. Compared as doubles: integral values
// compare exactly, and a fraction such as the 2.5 of x*x < 2.5 is not
// truncated.
struct ComparedFunctions {
  ComparedFunctions(const vesk::functions::Function* f1, const vesk::functions::Function* f2)
      : args1(f1->createFunctionArgument()), args2(f2->createFunctionArgument()), ev1(f1), ev2(f2) {
    f1->getVariables(names);
    f2->getVariables(names);
  }

  std::unique_ptr<vesk::functions::FunctionArgument> args1;
  std::unique_ptr<vesk::functions::FunctionArgument> args2;
  vesk::functions::Evaluator<double> ev1;
  vesk::functions::Evaluator<double> ev2;
  std::set<std::string> names;
};

}  // namespace vesk::dd
