// Printers of colour-expression trees: the text form, the name suffix of a
// colour value and the kind structure. Each writes into its own stream.
#pragma once

#include <sstream>
#include <string>

#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class stringBuilder : public misc::const_operation<misc::result_dummy<misc::colexpr_expression>> {
 public:
  using result = misc::result_dummy<misc::colexpr_expression>;

  result pre_order(const colexpr_node& node) override;
  result post_order(const colexpr_node& node) override;
  result in_order(const colexpr_node& node) override;

  std::string str() const { return os_.str(); }

 protected:
  std::ostringstream os_;
};

// Only pre_order writes: the values of the leaves, each after "_".
class linearisingStringBuilder : public stringBuilder {
 public:
  result pre_order(const colexpr_node& node) override;
  result post_order(const colexpr_node& node) override;
  result in_order(const colexpr_node& node) override;
};

class symbolStringBuilder : public stringBuilder {
 public:
  result pre_order(const colexpr_node& node) override;
  result post_order(const colexpr_node& node) override;
  result in_order(const colexpr_node& node) override;
};

// Walks `node` with a fresh printer of type P and returns what it wrote.
template <class P>
std::string printWith(const colexpr_node& node) {
  P printer;
  misc::visitor_complete_tree<P> walk(printer);
  walk.visit_(node);
  return printer.str();
}

}  // namespace vesk::colexpr
