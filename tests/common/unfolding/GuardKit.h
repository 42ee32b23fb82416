// Colour environments, parsed guards and the solutions of a guard engine
// for the tests of the guard engines.
#pragma once

#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Expression.h"
#include "common/colexpr/Parser.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"
#include "common/functions/builder/SIMFunctionBuilder.h"

namespace kelvor::test {

using Guards = std::vector<vesk::misc::expression<vesk::colexpr::colexpr_node>>;
using Binding = std::vector<int>;

inline Guards parseGuards(const std::vector<std::string>& texts) {
  vesk::colexpr::col_expr_parser parse;
  Guards guards;
  for (const std::string& t : texts) guards.emplace_back(parse(t));
  return guards;
}

// A colour set of its own for each variable.
inline void intVariable(vesk::colexpr::environment& env, const std::string& name, const vesk::ds::IntSet& set) {
  env.registerIntColorset("CS_" + name, set);
  env.registerVariable(name, "CS_" + name);
}

inline void stringVariable(vesk::colexpr::environment& env, const std::string& name, const std::string& set) {
  env.registerStringColorset("CS_" + name, vesk::ds::StringSet(set));
  env.registerVariable(name, "CS_" + name);
}

inline void constant(vesk::colexpr::environment& env, const std::string& name, int value) {
  vesk::functions::SIMFunctionBuilder builder(env.registry);
  builder.processInteger(value);
  env.registry.registerFunction(name, builder.getFunction());
}

inline void enumElement(vesk::colexpr::environment& env, const std::string& name, int value) {
  vesk::functions::SIMFunctionBuilder builder(env.registry);
  builder.processEnum(value);
  env.registry.registerFunction(name, builder.getFunction());
}

// Every solution in the order handed out, values in the order of
// variableNames(); the end must stay the end.
template <class R>
std::vector<Binding> allSolutions(R& rep) {
  std::vector<Binding> out;
  while (R* s = rep.next()) {
    Binding b;
    for (const std::string& name : s->variableNames()) b.push_back(s->getValue(name));
    out.push_back(b);
  }
  for (int i = 0; i < 2; ++i) {
    if (rep.next() != nullptr) out.push_back({-1000});
  }
  return out;
}

}  // namespace kelvor::test
