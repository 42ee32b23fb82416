// Guards as solver expressions: a complete walk turns integer constants and
// variables, "+", "-", "*", the six comparisons, "&&", "||", "!" and the
// implications "->", "<-" and "<->" into a boolean expression over the
// variables of a root space. Everything else raises vesk::exc::Exc.
#pragma once

#include <gecode/minimodel.hh>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/unfolding/gecode/GecodeRepresentation.h"

namespace vesk::unfolding {

struct gecode_constraint {
  // What the node stands for as a condition. A node that is no condition
  // holds for no binding, as in the decision-diagram engine; the truth
  // constants are kept apart because the solver has no constant
  // expressions.
  enum class condition { never, always, expression };

  colexpr::Symbol::TType kind = colexpr::Symbol::NONE;
  gecode_representation<colexpr::environment>* space = nullptr;
  bool hasLeft = false;
  condition holds = condition::never;
  Gecode::BoolExpr boolExpr;
  Gecode::LinIntExpr linExpr{0};

  gecode_constraint() = default;
  gecode_constraint(colexpr::Symbol::TType k, gecode_representation<colexpr::environment>* s) : kind(k), space(s) {}

  void put(const gecode_constraint& child);
  void finish(const gecode_constraint& /*post*/) {}

  // Posts the condition, or its negation, in the space.
  void post(Gecode::Space& home, bool negate) const;

 private:
  void negateFrom(const gecode_constraint& child);
  void conjoin(const gecode_constraint& child);
  void disjoin(const gecode_constraint& child);
  void compare(const gecode_constraint& child);
};

class col_expr_gecode_constraint_generator
    : public misc::const_parameterized_operation<gecode_constraint, colexpr::environment> {
 public:
  using parameter_type = gecode_representation<colexpr::environment>;

  col_expr_gecode_constraint_generator(colexpr::environment& env, parameter_type& space)
      : const_parameterized_operation(env), space_(&space) {}

  gecode_constraint pre_order(const colexpr::colexpr_node& node) override;
  gecode_constraint post_order(const colexpr::colexpr_node& node) override;
  gecode_constraint in_order(const colexpr::colexpr_node& node) override;

 private:
  parameter_type* space_;
};

}  // namespace vesk::unfolding
