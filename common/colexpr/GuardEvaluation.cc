/*
 * Evaluates a guard to a truth value through one guard_result per node. pre_order seeds literals
 * and negations, post_order computes comparisons and membership tests from reduced operands, put
 * folds the children's values into a connective from left to right, and finish takes over what
 * post_order computed. The flag has_value steers put: while it is unset the child's value is taken
 * as it is, afterwards it is combined by the node's kind.
 */
#include "common/colexpr/GuardEvaluation.h"

#include <boost/variant/get.hpp>

#include "common/colexpr/NodeText.h"
#include "common/colexpr/Reduction.h"
#include "common/colexpr/SetEvaluation.h"
#include "common/exc/Exc.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;

// Colours are integers (truth values and enumeration elements included),
// names, dot, and tuples of colours. Anything else keeps a placeholder in
// its value that must not be compared.
bool isColour(const colexpr_node& node) {
  switch (node.kind) {
    case S::INTEGER:
    case S::STRING:
    case S::TRUE:
    case S::FALSE:
    case S::DOT_COLOR: return true;
    case S::TUPLE:
      // Nested tuples are checked to the bottom, and an empty tuple passes.
      for (const colexpr_node& c : node.children) {
        if (!isColour(c)) return false;
      }
      return true;
    default: return false;
  }
}

// Below 0, 0 or above 0: integers before names, each in its own order;
// tuples lexicographically.
int compareColours(const colexpr_node& a, const colexpr_node& b, const colexpr_node& comparison) {
  const bool tupleA = a.kind == S::TUPLE;
  if (tupleA != (b.kind == S::TUPLE)) {
    throw exc::Exc(VESK_HERE, "comparison of a tuple with a single colour: " + printable(comparison) + "\n");
  }
  if (tupleA) {
    // The first differing component decides: (1, 2) against (1, 3) gives -1 at the second one. If
    // all shared components are equal, the shorter tuple is the smaller.
    for (std::size_t i = 0; i < a.children.size() && i < b.children.size(); ++i) {
      const int c = compareColours(a.children[i], b.children[i], comparison);
      if (c != 0) return c;
    }
    return a.children.size() < b.children.size() ? -1 : (a.children.size() > b.children.size() ? 1 : 0);
  }
  // Past this test both values hold the same type, so the get on b below cannot throw when a holds
  // an int.
  if (a.value.which() != b.value.which()) return a.value.which() < b.value.which() ? -1 : 1;
  if (const int* i = boost::get<int>(&a.value)) {
    const int j = boost::get<int>(b.value);
    return *i < j ? -1 : (*i > j ? 1 : 0);
  }
  // string::compare may return any magnitude, so callers may rely on the sign only.
  return boost::get<std::string>(a.value).compare(boost::get<std::string>(b.value));
}

colexpr_node colourOf(const colexpr_node& operand, const colexpr_node& comparison, const environment& env) {
  colexpr_node value = reduce(operand, env);
  if (!isColour(value)) {
    throw exc::Exc(VESK_HERE, "comparison operand is no colour value: " + printable(operand) + " in " +
                                  printable(comparison) + "\n");
  }
  return value;
}

bool compare(const colexpr_node& node, const environment& env) {
  const int c =
      compareColours(colourOf(node.children.at(0), node, env), colourOf(node.children.at(1), node, env), node);
  // For 2 < 5, c is -1, so LESS, LESS_EQUAL and NOT_EQUAL come out true. The default branch is
  // greater-or-equal.
  switch (node.kind) {
    case S::EQUAL: return c == 0;
    case S::NOT_EQUAL: return c != 0;
    case S::LESS: return c < 0;
    case S::GREATER: return c > 0;
    case S::LESS_EQUAL: return c <= 0;
    default: return c >= 0;
  }
}

// An integer in an integer set, otherwise a name in a name set.
bool contains(const colexpr_node& node, const environment& env) {
  const colexpr_node element = reduce(node.children.at(0), env);
  const colexpr_node& set = node.children.at(1);
  // Two failures lead to the name set: the set does not evaluate as integers, or the element holds
  // no int and boost::get throws bad_get. An exception from the second attempt reaches the caller.
  try {
    const intset_result s = walkWith<col_expr_intset_generator>(set, env);
    return s.set.member(boost::get<int>(element.value));
  } catch (const std::exception&) {
    const stringset_result s = walkWith<col_expr_stringset_generator>(set, env);
    return s.set.member(boost::get<std::string>(element.value));
  }
}

}  // namespace

guard_result col_expr_guard_result_generator::pre_order(const colexpr_node& node) {
  guard_result r(node.kind);
  switch (node.kind) {
    case S::FALSE: r.value = false; [[fallthrough]];
    case S::TRUE:
    // NOT starts with has_value set so that its first child reaches the switch in put and is
    // negated; otherwise put would just copy the child's value.
    case S::NOT: r.has_value = true; break;
    default: break;
  }
  return r;
}

guard_result col_expr_guard_result_generator::post_order(const colexpr_node& node) {
  guard_result r(node.kind);
  if (Symbol::isComparison(node.kind)) {
    r.value = compare(node, env_);
    r.has_value = true;
  } else if (node.kind == S::ELEM) {
    r.value = contains(node, env_);
    r.has_value = true;
  }
  return r;
}

guard_result col_expr_guard_result_generator::in_order(const colexpr_node& node) { return guard_result(node.kind); }

void guard_result::put(const guard_result& child) {
  if (!has_value) {
    value = child.value;
    has_value = true;
    return;
  }
  switch (kind) {
    case S::NOT: value = !child.value; break;
    case S::AND: value = value && child.value; break;
    case S::OR: value = value || child.value; break;
    case S::XOR: value = value != child.value; break;
    // The value so far is the left side: true then false gives false, while a false left side
    // gives true whatever follows.
    case S::IMPLIES: value = !value || child.value; break;
    case S::IMPLIED_BY: value = value || !child.value; break;
    case S::EQUIVALENT: value = value == child.value; break;
    default: break;
  }
}

void guard_result::finish(const guard_result& post) {
  // Replaces whatever put took from the operands, which are no conditions themselves.
  if (Symbol::isComparison(kind) || kind == S::ELEM) {
    value = post.value;
    has_value = true;
  }
}

bool holds(const colexpr_node& guard, const environment& env) {
  return walkWith<col_expr_guard_result_generator>(guard, env).value;
}

}  // namespace vesk::colexpr
