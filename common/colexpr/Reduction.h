// The reduction of a colour term to value nodes under the environment's
// current bindings: variables, constants and enumeration elements become
// their values, arithmetic over known operands is folded, PRED, SUCC,
// SUBSTR, CONCAT, LENGTH and calls of the function language are computed.
// What cannot be folded keeps its structure with reduced children.
#pragma once

#include <iosfwd>
#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class colexpr_node_result {
 public:
  Symbol::TType kind;
  // The node has been built: further children are appended to it.
  bool has_value = false;
  colexpr_node node;
  const colexpr::environment& environment;

  colexpr_node_result(Symbol::TType k, const colexpr::environment& env) : kind(k), environment(env) {}

  // Appends a child's reduced node; a second child of a kind that takes
  // none raises vesk::exc::Exc.
  void put(const colexpr_node_result& child);
  // Folds what can be folded; the argument is not read.
  void finish(const colexpr_node_result& post);

  std::string toString() const { return node.toString(); }
};

class colexpr_node_generator : public misc::const_parameterized_operation<colexpr_node_result, const environment> {
 public:
  explicit colexpr_node_generator(const environment& env) : const_parameterized_operation(env) {}

  colexpr_node_result pre_order(const colexpr_node& node) override;
  colexpr_node_result post_order(const colexpr_node& node) override;
  colexpr_node_result in_order(const colexpr_node& node) override;
};

// The reduced form of a term.
colexpr_node reduce(const colexpr_node& term, const environment& env);

// The text form of a node, for log lines.
std::ostream& operator<<(std::ostream& os, const colexpr_node& node);

}  // namespace vesk::colexpr
