#include "common/colexpr/ExpressionCollector.h"

#include <cstddef>
#include <iostream>

#include "common/colexpr/TypeInference.h"

namespace vesk::colexpr {

namespace {

// The expression inside a GUARD_EXPRESSION or VALUE_EXPRESSION.
colexpr_node inner(const colexpr_node& wrapper) {
  return wrapper.children.empty() ? colexpr_node() : wrapper.children.front();
}

}  // namespace

// The sums and differences are taken with their pending operands on the
// heap: a chain of n operators is n nodes deep.
bool col_expr_expression_collector::check(const colexpr_node& root) {
  // A node to collect, or (node == nullptr) the sign to put in force.
  struct Task {
    const colexpr_node* node;
    bool subtracting;
  };
  std::vector<Task> todo{{&root, false}};
  while (!todo.empty()) {
    const Task task = todo.back();
    todo.pop_back();
    if (task.node == nullptr) {
      subtracting_ = task.subtracting;
      continue;
    }
    const colexpr_node& node = *task.node;
    const std::vector<colexpr_node>& c = node.children;
    switch (node.kind) {
      case Symbol::PLUSPLUS:
        for (std::size_t i = c.size(); i-- > 0;) todo.push_back({&c[i], false});
        break;
      case Symbol::MINUSMINUS:
        // The first operand keeps the sign in force; every later one is
        // subtracted.
        todo.push_back({nullptr, false});
        for (std::size_t i = c.size(); i-- > 0;) {
          todo.push_back({nullptr, true});
          todo.push_back({&c[i], false});
        }
        break;
      case Symbol::EXPRESSION: collectTerm(node); break;
      default: {
        expression_repr part;
        part.minus = subtracting_;
        part.color = misc::colexpr_expression(node);
        out_.push_back(std::move(part));
      }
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
