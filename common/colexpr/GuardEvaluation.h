// Whether a guard holds under the environment's current bindings. The
// operands of comparisons and of membership are reduced to colour values;
// the connectives combine truth values; anything that is no condition
// counts as true, so a term without a guard is always kept.
#pragma once

#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class guard_result {
 public:
  Symbol::TType kind;
  // A value has been taken from a child or computed: the next child is
  // combined with it.
  bool has_value = false;
  bool value = true;

  explicit guard_result(Symbol::TType k) : kind(k) {}

  void put(const guard_result& child);
  // Takes the value that post_order computed for a comparison or a
  // membership test.
  void finish(const guard_result& post);

  std::string toString() const { return value ? "true" : "false"; }
};

// Tuples compare component by component. An operand that reduces to no
// colour (a double, a set, an operation left unfolded, a name without a
// value) raises vesk::exc::Exc.
class col_expr_guard_result_generator : public misc::const_parameterized_operation<guard_result, const environment> {
 public:
  explicit col_expr_guard_result_generator(const environment& env) : const_parameterized_operation(env) {}

  guard_result pre_order(const colexpr_node& node) override;
  guard_result post_order(const colexpr_node& node) override;
  guard_result in_order(const colexpr_node& node) override;
};

// Whether the guard holds.
bool holds(const colexpr_node& guard, const environment& env);

}  // namespace vesk::colexpr
