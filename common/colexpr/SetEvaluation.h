// Evaluation of colour-set expressions under the environment's bindings: to
// a set of integers and to a set of names. Both are complete walks: a
// node's first child's set is taken over, every further one combined by
// the node's kind ("+" and UNION unite, "*" and INTERSECTION intersect,
// "-" and DIFFERENCE subtract; braces and ranges unite).
#pragma once

#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"

namespace vesk::colexpr {

struct intset_result {
  Symbol::TType kind;
  // Set once a value is held: the next child is combined, not copied.
  bool has_value = false;
  ds::IntSet set;

  explicit intset_result(Symbol::TType k = Symbol::NONE) : kind(k) {}
  void put(const intset_result& child);
  // A range becomes everything from its smallest to its largest bound.
  void finish(const intset_result& post);
  std::string toString() const { return set.toString(); }
};

struct stringset_result {
  Symbol::TType kind;
  bool has_value = false;
  ds::StringSet set;

  explicit stringset_result(Symbol::TType k = Symbol::NONE) : kind(k) {}
  void put(const stringset_result& child);
  void finish(const stringset_result& post);
  std::string toString() const { return set.toString(); }
};

// A constant or an integer out of 0..2147483646 raises vesk::exc::Exc: it
// can be no member of a colour set.
class col_expr_intset_generator : public misc::const_parameterized_operation<intset_result, const environment> {
 public:
  explicit col_expr_intset_generator(const environment& env) : const_parameterized_operation(env) {}

  intset_result pre_order(const colexpr_node& node) override;
  intset_result post_order(const colexpr_node& node) override;
  intset_result in_order(const colexpr_node& node) override;
};

// A string literal is exactly its one name unless it holds a generator
// ("p[1-3]"); a string variable gives its bound name.
class col_expr_stringset_generator : public misc::const_parameterized_operation<stringset_result, const environment> {
 public:
  explicit col_expr_stringset_generator(const environment& env) : const_parameterized_operation(env) {}

  stringset_result pre_order(const colexpr_node& node) override;
  stringset_result post_order(const colexpr_node& node) override;
  stringset_result in_order(const colexpr_node& node) override;
};

}  // namespace vesk::colexpr
