#include "common/colexpr/ExpressionCollector.h"

#include <iostream>

#include "common/colexpr/TypeInference.h"

namespace vesk::colexpr {

namespace {

// The expression inside a GUARD_EXPRESSION or VALUE_EXPRESSION.
colexpr_node inner(const colexpr_node& wrapper) {
  return wrapper.children.empty() ? colexpr_node() : wrapper.children.front();
}

}  // namespace

bool col_expr_expression_collector::check(const colexpr_node& node) {
  switch (node.kind) {
    case Symbol::PLUSPLUS:
      for (const colexpr_node& child : node.children) check(child);
      break;
    case Symbol::MINUSMINUS:
      // The first operand keeps the sign in force; every later one is
      // subtracted.
      for (const colexpr_node& child : node.children) {
        check(child);
        subtracting_ = true;
      }
      subtracting_ = false;
      break;
    case Symbol::EXPRESSION: collectTerm(node); break;
    default: {
      expression_repr part;
      part.minus = subtracting_;
      part.color = misc::colexpr_expression(node);
      out_.push_back(std::move(part));
    }
  }
  return true;
}

void col_expr_expression_collector::collectTerm(const colexpr_node& node) {
  expression_repr part;
  part.minus = subtracting_;
  const std::vector<colexpr_node>& c = node.children;
  switch (c.size()) {
    case 3:
      part.guard = misc::colexpr_expression(inner(c[0]));
      part.multiplicity = misc::colexpr_expression(inner(c[1]));
      part.color = misc::colexpr_expression(c[2]);
      break;
    case 2: {
      // The type of the first part decides, not the kind of its wrapper.
      colexpr_node first = inner(c[0]);
      const bool isGuard = walkWith<col_expr_descriptor_generator>(first, env_).isGuard();
      (isGuard ? part.guard : part.multiplicity) = misc::colexpr_expression(std::move(first));
      part.color = misc::colexpr_expression(c[1]);
      break;
    }
    case 1: part.color = misc::colexpr_expression(c[0]); break;
    default: std::cout << "error in collector\n";
  }
  out_.push_back(std::move(part));
}

}  // namespace vesk::colexpr
