// The bindings for which a guard holds, as a diagram over the levels of
// the binding variables (environment.variablePositions). Connectives
// combine the diagrams of their operands; each comparison writes its two
// operands in the function language and lets the diagram abstraction keep
// the bindings of its variables for which it holds, every other variable
// unrestricted. A bare true is the universal set, false the empty set.
//
// Nodes without a rule (a tuple, membership, implication, ...) raise
// vesk::exc::Exc "illegal operator in guard_result::put <kind>\n", a
// double literal (colours are integers and strings) one naming it. An
// exception that leaves put is first written to the error stream. On a full
// node table, put collects garbage and runs once more (unless Ctrl-C or the
// time limit ends the run); a second full table passes on. SUBSTR and
// CONCAT are written with all their arguments.
//
// The decision-diagram package must be set up with one level per binding
// variable, named by it.
#pragma once

#include <string>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/idd/Idd.h"

namespace vesk::unfolding {

class idd_constraint {
 public:
  idd_constraint(colexpr::Symbol::TType kind, const colexpr::environment* env) : kind(kind), env(env) {}

  void put(const idd_constraint& child);
  // Closes the argument list of a call.
  void finish(const idd_constraint& post);

  colexpr::Symbol::TType kind;
  const colexpr::environment* env;
  bool hasLeft = false;
  // The bindings for which the sub-expression holds.
  idd::Idd diagram;
  // The sub-expression in the function language, for comparison operands.
  std::string text;

 private:
  // One attempt of put; changes nothing before its diagram work is done,
  // so that it can run again.
  void putOnce_(const idd_constraint& child);
  // The diagram of text compared with right's text.
  idd::Idd compare_(const idd_constraint& right) const;
};

class col_expr_idd_constraint_generator
    : public misc::const_parameterized_operation<idd_constraint, const colexpr::environment> {
 public:
  explicit col_expr_idd_constraint_generator(const colexpr::environment& env) : const_parameterized_operation(env) {}

  idd_constraint pre_order(const colexpr::colexpr_node& node) override;
  idd_constraint post_order(const colexpr::colexpr_node& node) override;
  idd_constraint in_order(const colexpr::colexpr_node& node) override;
};

}  // namespace vesk::unfolding
