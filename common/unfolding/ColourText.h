// The texts of a colour under the current binding, written straight from
// the expression instead of reducing it to a value first: the linearised
// colour that names the unfolded place, and the text form of the value
// (with `all` and `auto` around a value left out). Only for the colours most
// places and arcs have: a value or a tuple of values, each a variable, a
// constant, an enumeration element or a literal. The texts are those the
// reduction gives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/ds/IntSet.h"

namespace vesk::unfolding {

class colour_text {
 public:
  // Empty for a colour of another shape. The variables' colour sets and
  // the constants' values are read now.
  static std::optional<colour_text> of(const colexpr::colexpr_node& colour, const colexpr::environment& env);

  // Whether the texts hold under the environment: constants resolve as
  // they did when the colour was read.
  bool fits(const colexpr::environment& env) const { return env.resolveConstants == resolveConstants_; }

  // Appends the linearised colour to `suffix` and, when given, the text
  // form to `text`. A variable without a value raises the environment's
  // error.
  void write(const colexpr::environment& env, std::string& suffix, std::string* text) const;

 private:
  struct Item {
    enum Kind { Open, Comma, Close, Fixed, IntVariable, StringVariable } kind;
    // Fixed: the value's text form and its linearised text; otherwise the
    // variable.
    std::string text;
    std::string linear;
    const ds::IntSet* set = nullptr;
  };

  bool read(const colexpr::colexpr_node& node, const colexpr::environment& env);

  std::vector<Item> items_;
  bool resolveConstants_ = true;
};

}  // namespace vesk::unfolding
