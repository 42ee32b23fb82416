// Evaluation of colour expressions to one integer or one string colour
// under the environment's bindings. A node's first child's value is taken
// over, every further one combined by the node's kind. PRED and SUCC start
// with a value, so their operand is stepped within the colour set it
// carries; a variable carries its colour set.
#pragma once

#include <cstdint>
#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"

namespace vesk::colexpr {

// 32-bit arithmetic: an overflow raises vesk::exc::Exc, a zero divisor
// vesk::exc::ZeroDivisionExc; "/" truncates, "%" has the dividend's sign
// and "^" is truncated from the power in doubles (2^-1 is 0).
struct int_result {
  Symbol::TType kind;
  bool has_value = false;
  int32_t value = 0;
  // The colour set the value belongs to; empty for literals and constants.
  ds::IntSet set;

  explicit int_result(Symbol::TType k = Symbol::NONE) : kind(k) {}
  void put(const int_result& child);
  void finish(const int_result& post);
  std::string toString() const;
};

struct string_result {
  Symbol::TType kind;
  bool has_value = false;
  std::string value;
  ds::StringSet set;

  explicit string_result(Symbol::TType k = Symbol::NONE) : kind(k) {}
  void put(const string_result& child);
  void finish(const string_result& post);
  // The value in double quotes.
  std::string toString() const { return "\"" + value + "\""; }
};

// A leaf without an integer value (a string, a real, dot, DOT, ...) raises
// vesk::exc::Exc.
class col_expr_int_generator : public misc::const_parameterized_operation<int_result, const environment> {
 public:
  explicit col_expr_int_generator(const environment& env) : const_parameterized_operation(env) {}

  int_result pre_order(const colexpr_node& node) override;
  int_result post_order(const colexpr_node& node) override;
  int_result in_order(const colexpr_node& node) override;
};

class col_expr_string_generator : public misc::const_parameterized_operation<string_result, const environment> {
 public:
  explicit col_expr_string_generator(const environment& env) : const_parameterized_operation(env) {}

  string_result pre_order(const colexpr_node& node) override;
  string_result post_order(const colexpr_node& node) override;
  string_result in_order(const colexpr_node& node) override;
};

}  // namespace vesk::colexpr
